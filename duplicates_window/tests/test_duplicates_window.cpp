// The duplicates window opened from the main window: a group shown field by
// field, merged, and brought back by Ctrl+Z exactly; "not the same person"
// kept in the book across a restart.
#include "main_window/tests/window_fixture.h"

#include "duplicates_window/duplicates_window.h"
#include "store/contact_book.h"
#include "store/contact_table.h"
#include "store/sqlite.h"

#include <QApplication>
#include <QTableWidget>
#include <QTest>

namespace column = store::contacts::column;

namespace {

DuplicatesWindow *openDuplicates(WindowFixture &f)
{
    // The menu entry must also carry Ctrl+Shift+D; without it no window is returned and the test
    // fails.
    auto *action = f.w().findChild<QAction *>(QStringLiteral("mnuDuplicates"));
    if (!action || action->shortcut() != QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D))
        return nullptr;
    action->trigger();
    auto *window = f.w().findChild<DuplicatesWindow *>();
    // The window is taken only after its search is done, so each test sees the groups as found.
    if (window && !QTest::qWaitFor([&] { return !window->searching(); }))
        return nullptr;
    QApplication::processEvents(); // the window shows what the search found
    return window;
}

template <class W>
W *control(QWidget *window, const char *name)
{
    // Finds a control by its object name.
    return window->findChild<W *>(QLatin1String(name));
}

} // namespace

class TestDuplicatesWindow : public QObject {
    Q_OBJECT
private slots:
    void aMergeIsOneStepThatCtrlZUndoesExactly()
    {
        WindowFixture f;
        f.book.addMany({
            {{column::name, "DR. JOSÉ ÁLVAREZ"}, {column::homeNo, "555 010 1111"}, {column::city, "Madrid"}},
            testing::TestBook::named("KEEP ME"),
            {{column::name, "ALVAREZ, JOSE"}, {column::email, "jose@example.com"}, {column::city, "Toledo"},
             {column::addlInfo, "Met in 2019"}},
        });
        // The contact merged away was read from a vCard: its kept card goes
        // with it, and comes back with the undo.
        const QByteArray josesCard = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Alvarez, Jose\r\nBDAY:1970-01-01\r\nEND:VCARD\r\n";
        {
            store::Database db(f.book.path().toStdString(), store::Database::Mode::ReadWrite);
            store::ContactBook book(db);
            store::ContactBook::Batch batch(book, store::ContactBook::Origin::import);
            batch.write([&](store::ContactBook::Writes &w) { w.put(*book.find(3), josesCard); });
        }
        const QStringList before = f.book.dump();
        QVERIFY(f.open());
        DuplicatesWindow *window = openDuplicates(f);
        QVERIFY(window);
        // Less sure: the cities disagree.
        QCOMPARE(control<QLabel>(window, "lblStatus")->text(), QStringLiteral("Group 1 of 1, less sure: the same name"));
        auto *table = control<QTableWidget>(window, "tblFields");
        QCOMPARE(table->columnCount(), 3); // what to keep, and the two contacts
        QCOMPARE(table->verticalHeaderItem(0)->text(), QStringLiteral("Name"));
        auto *name = qobject_cast<QComboBox *>(table->cellWidget(0, 0));
        QCOMPARE(name->currentText(), QStringLiteral("DR. JOSÉ ÁLVAREZ")); // the fuller
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("ALVAREZ, JOSE"));
        // Row 1 holds the cities; choosing Toledo sends Madrid to the Additional Info as "City:
        // Madrid".
        auto *city = qobject_cast<QComboBox *>(table->cellWidget(1, 0));
        city->setCurrentText(QStringLiteral("Toledo"));

        QTest::mouseClick(control<QPushButton>(window, "cmdMerge"), Qt::LeftButton);
        // Two rows are left, the kept card went with the contact merged away, and the list and its
        // choices no longer hold that name.
        QCOMPARE(f.book.count(), 2);
        QVERIFY(!f.w().book().keptCard(3));
        QCOMPARE(f.LV_Appoint->model()->rowCount(), 2);
        QVERIFY(!f.choices().contains(QStringLiteral("ALVAREZ, JOSE")));
        const QStringList after = f.book.dump();
        // The merged row holds the chosen city, the e-mail only the second contact had, its note,
        // and a "Field: value" line for each value not chosen.
        QVERIFY2(after[0].contains("Toledo") && after[0].contains("jose@example.com") &&
                     after[0].contains("Met in 2019") && after[0].contains("Name: ALVAREZ, JOSE") &&
                     after[0].contains("City: Madrid"),
                 qPrintable(after[0]));
        QCOMPARE(control<QLabel>(window, "lblStatus")->text(), QStringLiteral("No more groups."));
        // The merge is one step of the main window's Undo, named after the merged contact.
        QCOMPARE(f.w().findChild<QPushButton *>(QStringLiteral("cmdUndo"))->toolTip(),
                 QStringLiteral("Undo the merge of DR. JOSÉ ÁLVAREZ (Ctrl+Z)"));

        // Ctrl+Z goes to the duplicates window, so it must be the active one for its shortcut to
        // reach undo.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
        // The book is as it was before the merge, and the kept card is back on row 3.
        QCOMPARE(f.book.dump(), before);
        QCOMPARE(f.w().book().keptCard(3), josesCard);
        QCOMPARE(f.LV_Appoint->model()->rowCount(), 3);
        QVERIFY(f.choices().contains(QStringLiteral("ALVAREZ, JOSE")));
        // The undo starts a new search, after which the same group shows again.
        QVERIFY(QTest::qWaitFor([&] { return !window->searching(); }));
        QTRY_COMPARE(control<QLabel>(window, "lblStatus")->text(), QStringLiteral("Group 1 of 1, less sure: the same name"));
    }

    void notTheSamePersonIsKeptAcrossARestart()
    {
        WindowFixture f;
        f.book.addMany({
            {{column::name, "JOHN SMITH"}, {column::homeNo, "555 010 4000"}, {column::ad1, "1 Oak Avenue"}},
            {{column::name, "JOHN SMITH"}, {column::homeNo, "555 010 5000"}, {column::ad1, "9 Elm Drive"}},
        });
        QVERIFY(f.open());
        DuplicatesWindow *window = openDuplicates(f);
        QVERIFY(window);
        QCOMPARE(control<QLabel>(window, "lblStatus")->text(), QStringLiteral("Group 1 of 1, less sure: the same name"));
        QTest::mouseClick(control<QPushButton>(window, "cmdNotSame"), Qt::LeftButton);
        QCOMPARE(control<QLabel>(window, "lblStatus")->text(), QStringLiteral("No more groups."));
        QCOMPARE(f.book.count(), 2);

        // The main window is closed and opened again, so the pair can only come from the table in
        // the book file.
        f.window.reset();
        QVERIFY(f.open());
        window = openDuplicates(f);
        QVERIFY(window);
        QCOMPARE(control<QLabel>(window, "lblStatus")->text(),
                 QStringLiteral("No contacts that may be one person were found."));
    }
};

QTEST_MAIN(TestDuplicatesWindow)
#include "test_duplicates_window.moc"
