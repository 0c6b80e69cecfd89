// Saving without overwriting by accident, and undoing Delete, Save, import
// and restore, step by step back.
#include "main_window/tests/window_fixture.h"

#include "backup/frm_backup.h"
#include "interop/book_io.h"
#include "interop/vcard.h"
#include "store/contact_book.h"
#include "store/contact_table.h"

#include <QApplication>
#include <QDir>
#include <QTest>

using namespace store::contacts;

namespace {

// Sends Ctrl+Z to whichever widget has focus, as a user would, so the key passes through UndoKey's
// filter on text boxes or reaches the window's shortcut. Fails when no widget has focus.
void pressUndo()
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
}

// Looks for an exact match of the text in column 1 and selects column 0 of the first matching row;
// the return ends the search there. Fails with "no such row" when no row matches.
void selectName(WindowFixture &f, const QString &name)
{
    const auto *model = f.LV_Appoint->model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 1).data().toString() == name)
            return f.LV_Appoint->setCurrentIndex(model->index(r, 0));
    QFAIL("no such row");
}

// Fills only the name and City boxes and presses Return in City, which is what the tests rely on
// to save. Every other box keeps whatever it held.
void saveTyped(WindowFixture &f, const QString &name, const QString &city)
{
    f.Cmb_Patie_Name->lineEdit()->setText(name);
    f.City->setText(city);
    QTest::keyClick(f.City, Qt::Key_Return);
}

// Reads the book itself, not the list, in the book's order. The comparison is case-sensitive, so
// callers ask for the stored upper-case name even when they typed it in lower case.
QStringList citiesOf(WindowFixture &f, const QString &name)
{
    QStringList cities;
    for (const store::Contact &c : f.w().book().all())
        if (c.text(store::Field::name) == name)
            cities << c.text(store::Field::city);
    return cities;
}

// The names in column 1, in the order the list currently shows them.
QStringList listedNames(WindowFixture &f)
{
    QStringList names;
    const auto *model = f.LV_Appoint->model();
    for (int r = 0; r < model->rowCount(); ++r)
        names << model->index(r, 1).data().toString();
    return names;
}

} // namespace

// Each test builds its own WindowFixture, so the book, the settings and the recorded boxes start
// fresh every time.
class TestUndo : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the answer to the Choice box, the cities then stored for ANNA, and what the
    // City box still shows. No adds a second ANNA after the first, so Oslo comes before Rome;
    // Cancel stores nothing and leaves "Rome" typed in the box.
    void saveOfAStoredNameNotLoadedAsksFirst_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QStringList>("cities");
        QTest::addColumn<QString>("cityBox");
        QTest::newRow("change that contact") << QMessageBox::Yes << QStringList{"Rome"} << QString();
        QTest::newRow("add a second") << QMessageBox::No << QStringList{"Oslo", "Rome"} << QString();
        QTest::newRow("go back") << QMessageBox::Cancel << QStringList{"Oslo"} << QString("Rome");
    }

    void saveOfAStoredNameNotLoadedAsksFirst()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QStringList, cities);
        QFETCH(QString, cityBox);
        WindowFixture f;
        // The name is stored as "ANNA" while the save types "anna", so the test expects the match
        // on a stored name to ignore case.
        f.book.add({{column::name, "ANNA"}, {column::city, "Oslo"}, {column::email, "anna@mail.example"}});
        QVERIFY(f.open());
        f.answer = answer;
        saveTyped(f, "anna", "Rome");
        // Exactly one box is asked, with three choices. It names the stored contact's city and
        // email, so the user can tell which contact would be changed.
        QCOMPARE(f.boxes.size(), size_t(1));
        QCOMPARE(f.boxes[0].kind, ui::BoxKind::Choice);
        QVERIFY(f.boxes[0].text.contains("ANNA is in the address book already (Oslo, anna@mail.example)"));
        QCOMPARE(f.boxes[0].choices.size(), 3);
        QCOMPARE(citiesOf(f, "ANNA"), cities);
        QCOMPARE(f.City->text(), cityBox);
        // The list follows the book: one row after Yes or Cancel, two after No.
        QCOMPARE(f.LV_Appoint->model()->rowCount(), cities.size());
    }

    // A save under the name of the contact that is loaded changes that contact without a box. Its
    // email, which was not typed again, is still there afterwards.
    void editOfTheLoadedContactAsksNothing()
    {
        WindowFixture f;
        f.book.add({{column::name, "ANNA"}, {column::city, "Oslo"}, {column::email, "anna@mail.example"}});
        QVERIFY(f.open());
        f.w().load_contact("ANNA");
        f.City->setText("Rome");
        QTest::keyClick(f.City, Qt::Key_Return);
        QVERIFY(f.boxes.empty());
        QCOMPARE(citiesOf(f, "ANNA"), QStringList{"Rome"});
        QCOMPARE(f.w().book().all()[0].text(store::Field::email), QString("anna@mail.example"));
    }

    void undoGoesBackStepByStep()
    {
        // The book is snapshotted before each of five actions, and the actions are then undone
        // newest first, each compared with its snapshot.
        WindowFixture f;
        // Null fields, a line break and a row id with a gap before it.
        f.book.add({{column::name, "ANNA"}, {column::city, "Oslo"}, {column::addlInfo, "first\nsecond"}});
        f.book.addNamed({"BEN", "GONE", "CARL"});
        f.book.add({{column::name, "DORA"}, {column::homeNo, "555"}});
        {
            // A second connection to the same file, closed at the end of the block before the
            // window opens. Deleting GONE leaves the row ids of the book non-consecutive when the
            // window loads it.
            store::Database other(f.book.path().toStdString(), store::Database::Mode::ReadWrite);
            store::Statement(other, "delete from zendrel where fvq_zd_name = 'GONE'").step();
        }
        QVERIFY(f.open());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        // The button is found by object name. No action has been taken yet, so there is nothing to
        // undo.
        QPushButton *undoButton = f.w().findChild<QPushButton *>("cmdUndo");
        QVERIFY(!undoButton->isEnabled());
        std::vector<std::vector<store::Contact>> before;
        // Records the whole book as it stands before the next action, so the back of before is
        // always the state before the latest step.
        const auto step = [&] { before.push_back(f.w().book().all()); };

        step(); // a Delete, from the keyboard
        selectName(f, "BEN");
        // The default answer is Yes, so the Delete goes ahead. The box's text is expected to start
        // with BEN.
        QTest::keyClick(f.LV_Appoint, Qt::Key_Delete);
        QVERIFY(f.boxes.back().text.startsWith("Delete this entry?\nBEN, C-BEN"));
        step(); // a change of a loaded contact
        f.w().load_contact("ANNA");
        saveTyped(f, "ANNA", "Rome");
        step(); // an addition
        saveTyped(f, "EVA", "Bergen");
        step(); // a change of a stored contact not loaded, confirmed
        // "carl" matches the stored CARL, which is not loaded, so a Choice box is asked. The
        // answer is still Yes, so CARL is changed.
        saveTyped(f, "carl", "Paris");
        QCOMPARE(f.boxes.back().kind, ui::BoxKind::Choice);
        step(); // a second contact of a stored name
        // No makes the save add a second DORA, and the tool tip then names that addition as the
        // step to undo.
        f.answer = QMessageBox::No;
        saveTyped(f, "dora", "Lima");
        QCOMPARE(citiesOf(f, "DORA").size(), 2);
        QCOMPARE(undoButton->toolTip(), QString("Undo the addition of DORA (Ctrl+Z)"));

        // One Ctrl+Z per recorded action. After each, the book must equal the snapshot taken
        // before that action, and the list must show one row per contact.
        while (!before.empty()) {
            pressUndo();
            QCOMPARE(f.w().book().all(), before.back());
            QCOMPARE(f.LV_Appoint->model()->rowCount(), int(before.back().size()));
            before.pop_back();
        }
        // With all five steps undone, the button is disabled again and the list shows the four
        // names the window opened with; GONE was deleted before it opened.
        QVERIFY(!undoButton->isEnabled());
        QCOMPARE(listedNames(f), (QStringList{"ANNA", "BEN", "CARL", "DORA"}));
        const size_t boxes = f.boxes.size();
        // run returns at once when no step is left, so no box appears.
        pressUndo(); // nothing left: nothing happens
        QCOMPARE(f.boxes.size(), boxes);
    }

    // One step takes back what an import changed and added, namesakes and
    // Null fields included, byte for byte, and the cards it kept: a changed
    // contact keeps the card it had, an added one leaves none behind.
    void anImportIsOneUndoStep()
    {
        WindowFixture f;
        f.book.add({{column::name, "ANNA"}, {column::city, "Oslo"}, {column::homeNo, "555"}});
        f.book.addNamed(QStringLiteral("BEN"));
        QVERIFY(f.open());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        // This card is imported before the snapshot, so it is the card kept for Anna before the
        // import under test, and it must survive that import's undo.
        const QByteArray annasCard = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nBDAY:1970-01-01\r\nEND:VCARD\r\n";
        interop::importContacts(f.w().book(), interop::readVCards(annasCard), store::ContactBook::OnExisting::change);
        const std::vector<store::Contact> before = f.w().book().all();
        // The Anna card matches the stored ANNA and changes it. The two Carl cards share a name
        // that is not stored, and both are added: 1 changed, 2 added, 4 rows.
        const interop::Imported read = interop::readVCards("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\n"
                                                           "EMAIL:anna@mail.example\r\nEND:VCARD\r\n"
                                                           "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Carl\r\n"
                                                           "ADR:;;1 Main St;Lima;;;\r\nEND:VCARD\r\n"
                                                           "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Carl\r\n"
                                                           "TEL;TYPE=CELL:+81-90-1234-5678\r\nEND:VCARD\r\n");
        const interop::ImportReport done =
            interop::importContacts(f.w().book(), read, store::ContactBook::OnExisting::change);
        QCOMPARE(done.changed, size_t(1));
        QCOMPARE(done.added, size_t(2));
        QCOMPARE(f.LV_Appoint->model()->rowCount(), 4);
        // The tool tip counts all three contacts as one step, so a single undo must take back both
        // the change and the additions.
        QCOMPARE(f.w().findChild<QPushButton *>("cmdUndo")->toolTip(), QString("Undo the import of 3 contact(s) (Ctrl+Z)"));
        pressUndo();
        QCOMPARE(f.w().book().all(), before);
        QCOMPARE(f.LV_Appoint->model()->rowCount(), 2);
        QCOMPARE(f.w().book().keptCard(1), annasCard);
        // Counted straight from the file with the sqlite command line: only Anna's card remains,
        // and the added Carls left none.
        const testing::CliRun cards = testing::sqliteCli(f.book.path(), "select count(*) from zendrel_card");
        QCOMPARE(cards.out.trimmed(), QString("1"));

        // A Delete takes the kept card with the row; its undo brings both back.
        QAbstractItemModel *list = f.LV_Appoint->model();
        // Every column is searched and the last cell reading "ANNA" becomes current, so the Delete
        // below applies to ANNA's row.
        for (int row = 0; row < list->rowCount(); ++row)
            for (int column = 0; column < list->columnCount(); ++column)
                if (list->index(row, column).data().toString() == "ANNA")
                    f.LV_Appoint->setCurrentIndex(list->index(row, column));
        // The default answer Yes lets the menu's Delete go ahead, leaving only BEN in the file.
        f.mnuDelt->trigger();
        QCOMPARE(f.book.count(), 1);
        QVERIFY(!f.w().book().keptCard(1));
        pressUndo();
        QCOMPARE(f.w().book().all(), before);
        QCOMPARE(f.w().book().keptCard(1), annasCard);
    }

    void ctrlZInABoxUndoesItsTypingFirst()
    {
        // The first Ctrl+Z must only undo the typing in City, leaving the Delete in place. The
        // second, with nothing left to undo in the box, reaches the window's undo and brings the
        // contact back.
        WindowFixture f;
        f.book.addNamed({"ANNA", "BEN"});
        QVERIFY(f.open());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        // Deletes whichever row is current when the window opens; the count below shows that
        // exactly one contact went.
        f.mnuDelt->trigger();
        f.City->setFocus();
        QTest::keyClicks(f.City, "Rom");
        pressUndo();
        QCOMPARE(f.City->text(), QString());
        QCOMPARE(f.book.count(), 1);
        pressUndo();
        QCOMPARE(f.book.count(), 2);
    }

    void undoOfAContactChangedElsewhereChangesNothing()
    {
        // EVA is added, and then another connection sets every row's city to Oslo. The undo of the
        // addition finds the row no longer as that step left it.
        WindowFixture f;
        QVERIFY(f.open());
        saveTyped(f, "EVA", "Bergen");
        {
            store::Database other(f.book.path().toStdString(), store::Database::Mode::ReadWrite);
            store::Statement(other, "update zendrel set fvq_zd_City = 'Oslo'").step();
        }
        // Clearing the boxes here means the one box counted below is the one the undo asks.
        f.boxes.clear();
        f.w().findChild<QPushButton *>("cmdUndo")->click();
        QCOMPARE(f.boxes.size(), size_t(1));
        QVERIFY(f.boxes[0].text.contains("changed or deleted by another program"));
        QCOMPARE(citiesOf(f, "EVA"), QStringList{"Oslo"});
        // The overtaken step is dropped: the contact keeps Oslo and the button goes disabled.
        QVERIFY(!f.w().findChild<QPushButton *>("cmdUndo")->isEnabled());
    }

    void undoOfARestoreBringsTheBookBack()
    {
        WindowFixture f;
        f.book.addNamed({"ANNA", "BEN"});
        testing::TestBook backup;
        backup.addNamed("ZED");
        // A copy kept by an earlier run goes once the window shows.
        const QString earlier = f.book.path() + ".before-restore-0-1";
        QVERIFY(QFile::copy(backup.path(), earlier));
        QVERIFY(f.open());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        // Lets any work queued when the window was shown run before the stale copy's removal is
        // checked.
        QCoreApplication::processEvents();
        QVERIFY(!QFile::exists(earlier));

        const auto before = f.w().book().all();
        // The restore runs through the backup window and replaces the book with the backup's
        // contents (ZED only). The replaced book is kept as exactly one before-restore file next
        // to it.
        f.Backup->click();
        frm_backup *b = f.w().backupWindow();
        b->txt_restore->setText(backup.path());
        b->cmd_restore->click();
        QCOMPARE(listedNames(f), QStringList{"ZED"});
        const QStringList kept = QDir(f.book.folder()).entryList({"Zendrel.mdb.before-restore-*"});
        QCOMPARE(kept.size(), 1);

        // The window is made active again so that Ctrl+Z goes to its undo and not to the backup
        // window.
        f.w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        pressUndo();
        QCOMPARE(f.w().book().all(), before);
        QCOMPARE(listedNames(f), (QStringList{"ANNA", "BEN"}));
        QVERIFY(QFile::exists(f.book.folder() + '/' + kept[0])); // kept until the next start
    }
};

// QTEST_MAIN creates the QApplication that these widget tests need before any test runs.
QTEST_MAIN(TestUndo)
#include "test_undo.moc"
