// The search box over the contact list: what matches, and a narrowed list
// that keeps its numbers and works with sorting, Save, Delete and Edit.
#include "main_window/tests/window_fixture.h"

#include "main_window/contact_list_model.h"
#include "store/contact_book.h"
#include "store/contact_table.h"

#include <QTest>

#include <chrono>

using namespace store::contacts;

namespace {

QLineEdit *searchBox(WindowFixture &f) { return f.w().findChild<QLineEdit *>("txtSearch"); }

void finishNarrowing(WindowFixture &f)
{
    while (f.w().listModel()->narrowFor(std::chrono::hours(1))) {
    }
}

void search(WindowFixture &f, const QString &text)
{
    searchBox(f)->clear();
    QTest::keyClicks(searchBox(f), text);
    finishNarrowing(f);
}

QStringList cells(WindowFixture &f, int c)
{
    QStringList texts;
    const auto *model = f.LV_Appoint->model();
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, c).data().toString();
    return texts;
}

// The rows as the list shows them, every column.
QStringList rows(WindowFixture &f)
{
    QStringList texts;
    const auto *model = f.LV_Appoint->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        texts << cells.join('|');
    }
    return texts;
}

// P00000 to P29999: more rows than one slice of a search looks at.
void addNumbered(const testing::TestBook &book)
{
    QStringList names;
    for (int i = 0; i < 30000; ++i)
        names << QStringLiteral("P%1").arg(i, 5, 10, QChar('0'));
    book.addNamed(names);
}

void addPeople(const testing::TestBook &book)
{
    book.add({{column::name, QString::fromUtf8("JOSÉ ÁLVAREZ")}, {column::city, "Sevilla"}});
    book.add({{column::name, QString::fromUtf8("MÜLLER")}, {column::city, QString::fromUtf8("München")},
              {column::email, "hans@example.de"}});
    book.add({{column::name, "ANNA SMITH"}, {column::homeNo, "555-0101"}, {column::addlInfo, "likes jazz"}});
    book.add({{column::name, "BOB"}, {column::ad1, QString::fromUtf8("12 Straße")}, {column::ad2, "Hinterhof"},
              {column::mobile, "0170 999"}});
    book.add({{column::name, "ZOE"}, {column::email, "zoe@muller.example"}, {column::workNo, "777"}});
    // Web site, state and post code are not searched.
    book.add({{column::name, "CARL"}, {column::url, "jazz.example"}, {column::state, "Sevilla"}, {column::zip, "555"}});
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void matchesEveryWordInAnySearchedField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        const QString jose = QString::fromUtf8("JOSÉ ÁLVAREZ"), muller = QString::fromUtf8("MÜLLER");
        QTest::newRow("accents ignored") << "jose" << QStringList{jose};
        QTest::newRow("accented, upper case typed") << QString::fromUtf8("ÁLVAREZ") << QStringList{jose};
        QTest::newRow("umlaut, in name and e-mail") << "muller" << QStringList{muller, "ZOE"};
        QTest::newRow("two words, two fields") << "muller HANS" << QStringList{muller};
        QTest::newRow("two words, one of them in no row") << "jose muller" << QStringList{};
        QTest::newRow("city") << QString::fromUtf8("MUNCHEN") << QStringList{muller};
        QTest::newRow("city and name") << "sevilla jos" << QStringList{jose};
        QTest::newRow("home phone") << "555" << QStringList{"ANNA SMITH"};
        QTest::newRow("work phone") << "777" << QStringList{"ZOE"};
        QTest::newRow("mobile, words in any order") << "999 0170" << QStringList{"BOB"};
        QTest::newRow("address 1, sharp s") << "strasse" << QStringList{"BOB"};
        QTest::newRow("address 2") << "hinterhof" << QStringList{"BOB"};
        QTest::newRow("additional info, not the web site") << "jazz" << QStringList{"ANNA SMITH"};
        QTest::newRow("no word across two fields") << "smith555" << QStringList{};
        QTest::newRow("blank shows all") << "   "
                                         << QStringList{"ANNA SMITH", "BOB", "CARL", jose, muller, "ZOE"};
    }

    void matchesEveryWordInAnySearchedField()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        WindowFixture f;
        addPeople(f.book);
        QVERIFY(f.open());
        search(f, typed);
        QCOMPARE(cells(f, 1), names);
    }

    void narrowedListKeepsNumbersAndWorksWithSortSaveDeleteAndEdit()
    {
        WindowFixture f;
        f.book.addNamed({"ADA", "BEN", "CLARA", "DAN", "EVA"});
        f.book.add(testing::TestBook::named("ANNA", "Zagreb"));
        QVERIFY(f.open());
        search(f, "an");
        QCOMPARE(cells(f, 1), (QStringList{"ANNA", "DAN"}));
        QCOMPARE(cells(f, 0), (QStringList{"2", "5"})); // the numbers of the whole list
        QCOMPARE(f.LV_Appoint->currentIndex().row(), 0); // the first row is selected

        f.w().listModel()->sortByColumn(7);
        QCOMPARE(cells(f, 7), (QStringList{"C-DAN", "Zagreb"}));

        // Edit and Delete act on the narrowed row selected.
        f.LV_Appoint->setCurrentIndex(f.LV_Appoint->model()->index(0, 0));
        f.mnuEdit->trigger();
        QCOMPARE(f.Cmb_Patie_Name->currentText(), QString("DAN"));
        f.mnuDelt->trigger();
        QCOMPARE(cells(f, 1), (QStringList{"ANNA"}));
        QCOMPARE(f.book.count(), 5);

        // A Save keeps the narrowing: a new match shows, another contact does not.
        for (const char *name : {"NAN", "OTTO"}) {
            f.Cmb_Patie_Name->lineEdit()->setText(name);
            f.City->setText("Aachen");
            f.Cmd_Psave->click();
        }
        QCOMPARE(searchBox(f)->text(), QString("an"));
        QCOMPARE(cells(f, 1), (QStringList{"NAN", "ANNA"}));
        // Just as a list filled afresh and narrowed the same way.
        const QStringList inPlace = rows(f);
        f.w().list_values();
        finishNarrowing(f);
        QCOMPARE(rows(f), inPlace);

        // Escape shows every row again.
        QTest::keyClick(searchBox(f), Qt::Key_Escape);
        QCOMPARE(searchBox(f)->text(), QString());
        QCOMPARE(f.LV_Appoint->model()->rowCount(), 7);
    }

    // A contact is found by a second e-mail address that only its kept card
    // holds, and the search follows when the card is read again.
    void findsWhatOnlyTheKeptCardHolds()
    {
        WindowFixture f;
        addPeople(f.book);
        QVERIFY(f.open());
        const auto read = [&](const QByteArray &secondEmail, const QString &city) {
            store::Contact dag;
            dag[store::Field::name] = "Dag Dahl";
            dag[store::Field::email] = "dag@work.example";
            dag[store::Field::city] = city;
            f.w().book().saveAll({dag}, store::ContactBook::OnExisting::change, {},
                                 {"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Dag Dahl\r\nEMAIL:dag@work.example\r\nEMAIL:" +
                                  secondEmail + "\r\nEND:VCARD\r\n"});
        };
        read("dag.old@mail.example", "Oslo");
        search(f, "dag.old@mail");
        QCOMPARE(cells(f, 1), QStringList{"DAG DAHL"});

        // Read again while the search is typed: the old address was the old card's alone.
        read("dag.new@mail.example", "Bergen");
        finishNarrowing(f);
        QCOMPARE(cells(f, 1), QStringList{});
        search(f, "dag.new@mail");
        QCOMPARE(cells(f, 1), QStringList{"DAG DAHL"});
    }

    void ctrlFPutsTheFocusInTheSearchBox()
    {
        WindowFixture f;
        QVERIFY(f.open());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        searchBox(f)->setText("old");
        f.City->setFocus();
        QTest::keyClick(f.City, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(searchBox(f)->hasFocus());
        QCOMPARE(searchBox(f)->selectedText(), QString("old")); // typing replaces it
        // Above the list, between the buttons and "Print Zendrel", nothing overlapped.
        const QRect box = searchBox(f)->geometry();
        QVERIFY(box.bottom() < f.LV_Appoint->geometry().top());
        QVERIFY(box.right() < f.cmd_report->geometry().left());
        QVERIFY(box.left() > f.cmdRefrsh->geometry().right());
    }

    // Enter in the search box goes to the list's first found row; it saves
    // nothing, even with "Add New" in the name box.
    void enterInTheSearchBoxGoesToTheFirstRowFound()
    {
        WindowFixture f;
        f.book.addNamed({"ADA", "BEN", "DAN"});
        QVERIFY(f.open());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        searchBox(f)->setFocus();
        search(f, "an");
        f.LV_Appoint->clearSelection();
        QTest::keyClick(searchBox(f), Qt::Key_Return);
        QVERIFY(f.LV_Appoint->hasFocus());
        QCOMPARE(f.LV_Appoint->currentIndex().row(), 0);
        QVERIFY(f.LV_Appoint->selectionModel()->isRowSelected(0));
        QCOMPARE(f.book.count(), 3);
        QVERIFY(f.boxes.empty());
        // In the list, Enter still saves.
        f.Cmb_Patie_Name->setEditText("EVA");
        QTest::keyClick(f.LV_Appoint, Qt::Key_Return);
        QCOMPARE(f.book.count(), 4);
    }

    void theSearchedTextIsMadeOnceTheBoxHasTheFocus()
    {
        // A book nobody searches never pays for it; the clear button's icon
        // is looked up at the first text typed, not in the start-up.
        WindowFixture f;
        addPeople(f.book);
        QVERIFY(f.open());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        const size_t unsearched = f.w().listModel()->memoryUsed();
        QVERIFY(!searchBox(f)->isClearButtonEnabled());
        QTest::keyClick(f.City, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(f.w().listModel()->memoryUsed() > unsearched);
        QVERIFY(!searchBox(f)->isClearButtonEnabled());
        QTest::keyClicks(searchBox(f), "o");
        QVERIFY(searchBox(f)->isClearButtonEnabled());
    }

    void contactsSavedWhileTheSearchedTextIsMadeAreFound()
    {
        // The searched text is made in slices, from the search box's focus
        // or the first keystroke; contacts saved meanwhile are searched too.
        WindowFixture f;
        addNumbered(f.book);
        QVERIFY(f.open());
        ContactListModel *model = f.w().listModel();
        auto save = [&](const QString &name, const QString &city) {
            f.Cmb_Patie_Name->lineEdit()->setText(name);
            f.City->setText(city);
            f.Cmd_Psave->click();
        };
        QVERIFY(model->foldFor(std::chrono::milliseconds(0))); // part made, more to do
        save("EARLY", "p1 town");
        model->search("p1");
        QVERIFY(model->narrowFor(std::chrono::milliseconds(0)));
        save("LATE", "Ap1a");
        save("P00001", "Elsewhere"); // a change: P00001 stays out
        finishNarrowing(f);
        QCOMPARE(model->rowCount(), 10002);
        const QStringList found = cells(f, 1);
        QVERIFY(found.contains("EARLY") && found.contains("LATE") && !found.contains("P00001"));
        // Once the text is all made, a later contact is folded when searched.
        save("ZED", "Ṗ1ace");
        search(f, "p1");
        QCOMPARE(model->rowCount(), 10003);
    }

    void aKeystrokeDuringANarrowingIsKept()
    {
        WindowFixture f;
        addNumbered(f.book);
        QVERIFY(f.open());
        ContactListModel *model = f.w().listModel();
        model->search("p1");
        QVERIFY(model->narrowFor(std::chrono::milliseconds(0))); // one slice done, more to do
        QCOMPARE(model->rowCount(), 30000); // the rows change only when it is done
        model->search("p12 345");
        finishNarrowing(f);
        QCOMPARE(cells(f, 1), (QStringList{"P12345"}));
        model->search("p1234"); // no longer a narrowing of the rows shown
        finishNarrowing(f);
        QCOMPARE(model->rowCount(), 10);
    }
};

QTEST_MAIN(TestSearch)
#include "test_search.moc"
