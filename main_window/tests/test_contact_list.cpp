// The contact list: numbering, name order, column sort, the pop-up menu,
// Edit and Delete.
#include "main_window/tests/window_fixture.h"

#include "main_window/contact_list_model.h"
#include "store/contact_book.h"
#include "store/contact_table.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QDateEdit>
#include <QTest>
#include <QTimer>
#include <QTableView>

#include <algorithm>

using namespace store::contacts;

namespace {

// Walks every row the view's model reports, top to bottom, and returns the display text of column
// c. Comparing against a whole list checks order and row count together.
QStringList cells(WindowControls &f, int c)
{
    QStringList texts;
    auto *model = f.LV_Appoint->model();
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, c).data().toString();
    return texts;
}

// selectedRows(1) gives the name-column index of each fully selected row. Only the first one is
// read. With no selection the result is an empty QString, which no contact name in these tests
// equals.
QString selectedName(WindowControls &f)
{
    const auto rows = f.LV_Appoint->selectionModel()->selectedRows(1);
    return rows.isEmpty() ? QString() : rows.first().data().toString();
}

// Clicks the middle of a header section so the view's column sort runs as it does for a user.
void clickHeader(WindowControls &f, int section)
{
    // The columns are wider than the list: scroll the header to the section first.
    QHeaderView *header = f.LV_Appoint->horizontalHeader();
    // Scrolling puts the section's left edge at the start of the viewport. Without it, a section
    // past the visible width has no point inside the header to click.
    f.LV_Appoint->horizontalScrollBar()->setValue(header->sectionPosition(section));
    // Clear of the edges, where a press starts resizing a section.
    const int left = header->sectionViewportPosition(section);
    // The x coordinate is halfway between the section's left edge and its right edge, with the
    // right edge capped at the header width. For example, left 0, size 500 and width 300 give x =
    // 150, which stays on the visible part.
    const QPoint at((left + std::min(left + header->sectionSize(section), header->width())) / 2, header->height() / 2);
    // Guards against the click landing in a neighbouring section, which would sort the wrong
    // column and make every later check misleading.
    QCOMPARE(header->logicalIndexAt(at), section);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// A right click as the window system delivers it, so the list gets its
// context menu event too.
void rightClick(QWidget *widget, QPoint at)
{
    QWidget *window = widget->window();
    // The point is mapped from the widget into window coordinates, because the event goes to the
    // window handle rather than to the widget itself.
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, widget->mapTo(window, at));
}

QPoint rowCentre(WindowControls &f, int row)
{
    // Column 1 is used because it holds the name, so a click here both selects the row and hits a
    // cell that has text.
    return f.LV_Appoint->visualRect(f.LV_Appoint->model()->index(row, 1)).center();
}

} // namespace

// Each test builds its own WindowFixture and fills its contact book before f.open(), so rows
// written earlier are what the first fill reads.
class TestContactList : public QObject {
    Q_OBJECT
private slots:
    void listsEveryContactNumberedInNameOrder()
    {
        WindowFixture f;
        // The names mix case and accents. The expected order puts Ángel after ADAM and ÉLODIE
        // after elena, so the sort ignores case and accents.
        for (auto n : {"zoe", "ÉLODIE", "BOB", "Ángel", "elena", "ADAM"})
            f.book.addNamed(QString::fromUtf8(n));
        // NOWORK is added with an explicit null work number and a city, so one row checks an empty
        // cell and an ordinary cell side by side.
        f.book.add({{column::name, "NOWORK"}, {column::workNo, QString()}, {column::city, "Rome"}});
        QVERIFY(f.open());
        QCOMPARE(cells(f, 1), (QStringList{"ADAM", "Ángel", "BOB", "elena", "ÉLODIE", "NOWORK", "zoe"}));
        // The S No column numbers rows 1 to n in name order, whatever order the contacts were
        // added in.
        QCOMPARE(cells(f, 0), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
        QCOMPARE(cells(f, 3)[5], QString()); // a Null work number leaves its cell empty
        QCOMPARE(cells(f, 7)[5], QString("Rome"));
        // Index 0 is ADAM after sorting. "H-ADAM" is the home phone the fixture's addNamed gave
        // that contact.
        QCOMPARE(cells(f, 2)[0], QString("H-ADAM"));
        // After opening, the first row is selected without any click.
        QCOMPARE(selectedName(f), QString("ADAM"));
        auto *model = f.LV_Appoint->model();
        // The header texts are compared exactly, including "Address2" with no space.
        const QStringList headers = {"S No", "Name", "Home Phone", "Work Phone", "Mobile", "Address 1", "Address2", "City"};
        for (int c = 0; c < 8; ++c)
            QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), headers[c]);
    }

    void sortsByTheTextOfAClickedColumn()
    {
        WindowFixture f;
        // For i = 1 the loop adds name NA with City12, and for i = 12 it adds NL with City1. Name
        // order and city order therefore run opposite ways.
        for (int i = 1; i <= 12; ++i)
            f.book.addNamed(QStringLiteral("N%1").arg(QChar('A' + i - 1)), QStringLiteral("City%1").arg(13 - i));
        QVERIFY(f.open());
        // Sorting S No compares the numbers as text, so "10", "11" and "12" come before "2".
        clickHeader(f, 0);
        QCOMPARE(cells(f, 0), (QStringList{"1", "10", "11", "12", "2", "3", "4", "5", "6", "7", "8", "9"}));
        QCOMPARE(selectedName(f), QString("NA")); // the selected row stays selected
        clickHeader(f, 0); // one fixed direction
        QCOMPARE(cells(f, 0)[1], QString("10"));

        // Text order of the cities is City1, City10, City11, City12, City2 and so on, so City1
        // comes first.
        clickHeader(f, 7);
        QCOMPARE(cells(f, 7).first(), QString("City1"));
        // A Save refills the list in the same order; numbers keep the name order.
        f.Cmb_Patie_Name->setEditText("NEW");
        f.City->setText("City0");
        QTest::mouseClick(f.Cmd_Psave, Qt::LeftButton);
        QCOMPARE(cells(f, 7).first(), QString("City0"));
        QCOMPARE(cells(f, 1).first(), QString("NEW"));
        QCOMPARE(cells(f, 0).first(), QString("6")); // NEW stands between NE and NF
        QCOMPARE(selectedName(f), QString("NA")); // the first row the fill added
        // A change of the date refills: all rows, the same order.
        f.DTP_sel_date->setDate(QDate(2020, 1, 1));
        QCOMPARE(f.LV_Appoint->model()->rowCount(), 13);
        QCOMPARE(cells(f, 7).first(), QString("City0"));
    }

    void emptyListMenuAsksNothing()
    {
        WindowFixture f;
        QVERIFY(f.open());
        bool shown = false;
        // The timer runs once the event loop spins, while the context menu is open. It records
        // that the menu is showing and then closes it so the test can go on.
        QTimer::singleShot(0, f.mnuDel, [&] {
            shown = f.mnuDel->isVisible();
            f.mnuDel->close();
        });
        rightClick(f.LV_Appoint->viewport(), QPoint(20, 20));
        // QTRY_VERIFY keeps processing events until the timer has fired or the wait times out.
        QTRY_VERIFY(shown);
        QWidget *focused = QApplication::focusWidget();
        // With no rows, Delete and Edit must show no message box and must not move the focus.
        f.mnuDelt->trigger();
        f.mnuEdit->trigger();
        QVERIFY(f.boxes.empty());
        QCOMPARE(QApplication::focusWidget(), focused);
    }

    void editLoadsTheSelectedRowItself()
    {
        WindowFixture f;
        // Both contacts are named TWIN, so Edit can only load the right city if it finds the
        // contact by its row, not by its name.
        f.book.addNamed("TWIN", "First city");
        f.book.addNamed("TWIN", "Second city");
        QVERIFY(f.open());
        auto *model = f.LV_Appoint->model();
        f.LV_Appoint->setCurrentIndex(model->index(1, 0));
        f.mnuEdit->trigger();
        QCOMPARE(f.City->text(), QString("Second city"));
        const QModelIndex first = model->index(0, 1);
        const QPoint at = f.LV_Appoint->visualRect(first).center();
        // The single click first makes row 0 current. The double click then loads it, replacing
        // the Second city loaded just before.
        QTest::mouseClick(f.LV_Appoint->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(f.LV_Appoint->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(f.City->text(), QString("First city"));
    }

    void deleteAsksThenRemovesTheSelectedRow()
    {
        WindowFixture f;
        f.book.addNamed("ANNA");
        f.book.addNamed("TWIN", "First city");
        f.book.addNamed("TWIN", "Second city");
        QVERIFY(f.open());
        auto *model = f.LV_Appoint->model();
        // With ANNA first, row 2 is the second TWIN, the one whose city is Second city.
        f.LV_Appoint->setCurrentIndex(model->index(2, 0));
        // Text typed into the form beforehand shows whether answering No leaves the form
        // untouched.
        f.Ad1->setText("typed");

        f.answer = QMessageBox::No;
        f.mnuDelt->trigger();
        QCOMPARE(f.boxes.size(), size_t(1));
        QCOMPARE(f.boxes[0].kind, ui::BoxKind::Confirmation);
        // The confirmation text names the contact with both name and city, so the two TWIN rows
        // can be told apart.
        QCOMPARE(f.boxes[0].text, QString("Delete this entry?\nTWIN, Second city"));
        QCOMPARE(f.boxes[0].title, QString("Zendrel"));
        QCOMPARE(f.book.count(), 3);
        QCOMPARE(f.Ad1->text(), QString("typed"));
        // The focus moves to the name box even when the answer is No.
        QTRY_VERIFY(f.Cmb_Patie_Name->lineEdit()->hasFocus());

        f.answer = QMessageBox::Yes;
        f.mnuDelt->trigger();
        QCOMPARE(f.book.count(), 2);
        QVERIFY(f.book.dump()[1].contains("First city")); // the selected row went, not the first TWIN
        QVERIFY(f.Cmb_Patie_Name->findText("TWIN") >= 0); // another row still has the name
        QCOMPARE(cells(f, 7), (QStringList{"C-ANNA", "First city"}));
        // After a deletion the form is cleared and the name box goes back to "Add New".
        QCOMPARE(f.Ad1->text(), QString());
        QCOMPARE(f.Cmb_Patie_Name->currentText(), QString("Add New"));

        f.LV_Appoint->setCurrentIndex(model->index(0, 0));
        f.mnuDelt->trigger();
        // Deleting the only ANNA also removes ANNA from the name box's choices.
        QCOMPARE(f.Cmb_Patie_Name->findText("ANNA"), -1); // the choices are refilled
        QCOMPARE(f.Cmb_Patie_Name->currentText(), QString("Add New"));
    }

    void deleteKeyAsksThenRemovesTheSelectedRow()
    {
        WindowFixture f;
        f.book.addNamed({"ANNA", "BEN"});
        QVERIFY(f.open());
        f.LV_Appoint->setCurrentIndex(f.LV_Appoint->model()->index(1, 0));
        f.answer = QMessageBox::No;
        QTest::keyClick(f.LV_Appoint, Qt::Key_Delete);
        QCOMPARE(f.boxes.size(), size_t(1));
        // C-BEN is the city the fixture gave BEN, so the row being asked about is the selected
        // one.
        QCOMPARE(f.boxes[0].text, QString("Delete this entry?\nBEN, C-BEN"));
        QCOMPARE(f.book.count(), 2);
        f.answer = QMessageBox::Yes;
        // The previous answer moved the focus to the name box, so the list is focused again before
        // the second key press.
        f.LV_Appoint->setFocus();
        QTest::keyClick(f.LV_Appoint, Qt::Key_Delete);
        QCOMPARE(cells(f, 1), QStringList{"ANNA"});
    }

    // Delete on a list with no rows asks nothing and leaves the focus where
    // it is; with rows the focus goes to the name box afterwards.
    void deleteKeyOnAnEmptyListDoesNothing()
    {
        WindowFixture f;
        QVERIFY(f.open());
        // Focus checks only mean something once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.LV_Appoint->setFocus();
        QTest::keyClick(f.LV_Appoint, Qt::Key_Delete);
        QVERIFY(f.boxes.empty());
        QVERIFY(f.LV_Appoint->hasFocus());

        f.book.addNamed("ANNA");
        // ANNA was written straight into the book, so list_values refills the list before the next
        // key press.
        f.w().list_values();
        f.answer = QMessageBox::No;
        f.LV_Appoint->setFocus();
        QTest::keyClick(f.LV_Appoint, Qt::Key_Delete);
        QCOMPARE(f.boxes.size(), size_t(1));
        QVERIFY(f.Cmb_Patie_Name->lineEdit()->hasFocus());
    }

    void menuKeysOpenThePopUpMenuAtTheRow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        // Each data row is one key a user can press to open the pop-up menu.
        QTest::newRow("Menu") << int(Qt::Key_Menu) << Qt::KeyboardModifiers();
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }

    void menuKeysOpenThePopUpMenuAtTheRow()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        WindowFixture f;
        f.book.addNamed("TWIN", "First city");
        f.book.addNamed("TWIN", "Second city");
        QVERIFY(f.open());
        f.LV_Appoint->setCurrentIndex(f.LV_Appoint->model()->index(1, 0));
        QTest::keyClick(f.LV_Appoint, Qt::Key(key), modifiers);
        QVERIFY(f.mnuDel->isVisible());
        const QRect row = f.LV_Appoint->visualRect(f.LV_Appoint->currentIndex());
        // The menu's top-left corner is placed at the centre of the current row, mapped to screen
        // coordinates.
        QCOMPARE(f.mnuDel->pos(), f.LV_Appoint->viewport()->mapToGlobal(row.center()));
        f.mnuEdit->trigger();
        // The menu is hidden by hand because triggering an action directly does not close it.
        f.mnuDel->hide();
        QCOMPARE(f.City->text(), QString("Second city"));
    }

    void doubleClickBelowTheRowsLoadsTheSelectedRow()
    {
        WindowFixture f;
        f.book.addNamed("ANNA");
        f.book.addNamed("BOB");
        QVERIFY(f.open());
        QWidget *rows = f.LV_Appoint->viewport();
        QTest::mouseClick(rows, Qt::LeftButton, {}, rowCentre(f, 1));
        QCOMPARE(selectedName(f), QString("BOB"));
        // A point 5 pixels above the bottom of the viewport lies below both rows; the next line
        // confirms that no index is there.
        const QPoint below(20, rows->height() - 5);
        QVERIFY(!f.LV_Appoint->indexAt(below).isValid());
        QTest::mouseClick(rows, Qt::LeftButton, {}, below);
        // Clicking empty space keeps the selection and loads nothing into the form.
        QCOMPARE(selectedName(f), QString("BOB"));
        QCOMPARE(f.City->text(), QString());
        QTest::mouseDClick(rows, Qt::LeftButton, {}, below);
        // A double click in empty space loads the row that is already selected.
        QCOMPARE(f.City->text(), QString("C-BOB"));
    }

    void changesByAnotherWriterShowOnADateChangeOrReturn_data()
    {
        QTest::addColumn<bool>("byDate");
        QTest::addColumn<QString>("sql"); // empty: another contact book saves CARL
        QTest::addColumn<QStringList>("listed");
        const QStringList added{"ANNA", "BOB", "CARL"};
        const QStringList changed{"ANNA", "BOBBY"};
        const QStringList deleted{"BOB"};
        // Each of the three changes is checked twice, once refreshed by a date change and once by
        // the window becoming active again.
        for (bool byDate : {true, false}) {
            const char *when = byDate ? "date change" : "window active again";
            QTest::addRow("added, %s", when) << byDate << QString() << added;
            QTest::addRow("changed, %s", when)
                << byDate << "update zendrel set fvq_zd_name = 'BOBBY' where fvq_zd_name = 'BOB'" << changed;
            QTest::addRow("deleted, %s", when) << byDate << "delete from zendrel where fvq_zd_name = 'ANNA'" << deleted;
        }
    }
    void changesByAnotherWriterShowOnADateChangeOrReturn()
    {
        QFETCH(bool, byDate);
        QFETCH(QString, sql);
        QFETCH(QStringList, listed);
        WindowFixture f;
        f.book.addNamed("ANNA");
        f.book.addNamed("BOB");
        QVERIFY(f.open());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        // Activating another window first makes the later activateWindow a real return to the main
        // window.
        QWidget elsewhere; // the user works in another window meanwhile
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));

        // A second connection to the same file makes the change outside the main window.
        store::Database db(f.book.path().toStdString(), store::Database::Mode::ReadWrite);
        if (sql.isEmpty()) {
            store::ContactBook other(db);
            store::Contact carl;
            carl[store::Field::name] = "carl";
            other.save(carl);
        } else {
            db.exec(sql.toUtf8().constData());
        }
        // The main window does not see the outside change until one of the two refresh triggers
        // happens.
        QCOMPARE(cells(f, 1), (QStringList{"ANNA", "BOB"}));

        if (byDate) {
            f.DTP_sel_date->setFocus();
            // Pressing Up in the date editor steps the date, which is a date change.
            QTest::keyClick(f.DTP_sel_date, Qt::Key_Up);
        } else {
            f.window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        }
        // QTRY_COMPARE allows the refill to happen on a later pass of the event loop.
        QTRY_COMPARE(cells(f, 1), listed);
        // The name box's choices are refreshed together with the list.
        QCOMPARE(f.choices(), listed);
        QCOMPARE(selectedName(f), listed.first());
        QVERIFY(f.boxes.empty());
    }

    void aRowReplacedElsewhereUnderItsRowIdIsLeftAlone_data()
    {
        QTest::addColumn<bool>("edit"); // else Delete
        QTest::newRow("edit") << true;
        QTest::newRow("delete") << false;
    }
    void aRowReplacedElsewhereUnderItsRowIdIsLeftAlone()
    {
        QFETCH(bool, edit);
        WindowFixture f;
        f.book.addNamed("ANNA");
        // addNamed returns BOB's row id, which the replacement below reuses.
        const int64_t bob = f.book.addNamed("BOB");
        QVERIFY(f.open());
        QTest::mouseClick(f.LV_Appoint->viewport(), Qt::LeftButton, {}, rowCentre(f, 1));
        QCOMPARE(selectedName(f), QString("BOB"));
        {
            // BOB deleted and a new contact written under the same row id.
            store::Database db(f.book.path().toStdString(), store::Database::Mode::ReadWrite);
            const std::string id = std::to_string(bob);
            // Deleting BOB and inserting CAROL under the same row id leaves the list's row
            // pointing at a different contact than the one it shows.
            db.exec(("delete from zendrel where rowid = " + id).c_str());
            db.exec(("insert into zendrel (rowid, fvq_zd_name, fvq_zd_City) values (" + id + ", 'CAROL', 'Carolton')").c_str());
        }
        if (edit)
            QTest::mouseDClick(f.LV_Appoint->viewport(), Qt::LeftButton, {}, rowCentre(f, 1));
        else
            f.mnuDelt->trigger();

        // Neither Edit nor Delete touched the database: both contacts are still there and CAROL is
        // intact.
        QCOMPARE(f.book.count(), 2);
        QVERIFY(f.book.dump()[1].startsWith("CAROL|"));
        QCOMPARE(f.City->text(), QString()); // nothing loaded
        QCOMPARE(f.Cmb_Patie_Name->currentText(), QString("Add New"));
        // Delete asks for confirmation first, so it produces two boxes; Edit produces only the
        // notice.
        QCOMPARE(f.boxes.size(), size_t(edit ? 1 : 2));
        if (!edit)
            QCOMPARE(f.boxes[0].kind, ui::BoxKind::Confirmation);
        const ui::BoxRequest &said = f.boxes.back();
        QCOMPARE(said.kind, ui::BoxKind::Plain);
        // The notice says the row changed and that nothing was loaded or deleted, depending on the
        // action.
        QVERIFY2(said.text.contains("changed") && said.text.contains(edit ? "Nothing was loaded" : "Nothing was deleted"),
                 qPrintable(said.text));
        // After the notice the list is refilled and shows CAROL in place of BOB.
        QCOMPARE(cells(f, 1), (QStringList{"ANNA", "CAROL"}));
    }

    void aFillThatFailsKeepsTheRowsReadBeforeIt()
    {
        WindowFixture f;
        {
            store::Database db(f.book.path().toStdString(), store::Database::Mode::ReadWrite);
            // A recursive query inserts 3000 contacts, each with a 200-character address, so the
            // table spreads over many pages of the file.
            db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                    "insert into zendrel (fvq_zd_name, fvq_zd_Ad1) select printf('P%05d', i), "
                    "printf('%.200c', 'x') from n");
        }
        // Garbage over pages in the second half of the file: the table's
        // later pages can no longer be read.
        QFile file(f.book.path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        // The write starts at half the file size, rounded down to a multiple of 4096. For example,
        // a size of 1,000,000 gives 499,712.
        file.seek(size / 2 / 4096 * 4096);
        // A quarter of the file is overwritten, so a later stretch of the table can no longer be
        // read.
        file.write(QByteArray(int(size / 4), '\xA5'));
        file.close();

        QVERIFY(f.open());
        // The read error is reported in a plain box titled Zendrel.
        QVERIFY(!f.boxes.empty());
        QCOMPARE(f.boxes.back().kind, ui::BoxKind::Plain);
        QCOMPARE(f.boxes.back().title, QString("Zendrel"));
        QVERIFY(f.boxes.back().text.contains("malformed"));
        const int listed = f.LV_Appoint->model()->rowCount();
        // Some rows but not all 3000 are listed, so the rows read before the error are kept rather
        // than thrown away.
        QVERIFY2(listed > 0 && listed < 3000, qPrintable(QString::number(listed)));
    }

    void listsMoreRowsThanASixteenBitCounter()
    {
        WindowFixture f;
        {
            store::Database db(f.book.path().toStdString(), store::Database::Mode::ReadWrite);
            // 33000 rows is more than a signed 16-bit counter can hold, since its maximum is
            // 32767.
            db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 33000) "
                    "insert into zendrel (fvq_zd_name) select printf('P%05d', i) from n");
        }
        QVERIFY(f.open());
        auto *model = f.LV_Appoint->model();
        QCOMPARE(model->rowCount(), 33000);
        // The last row is numbered 33000 and named P33000, so neither the numbers nor the row
        // count wrapped around.
        QCOMPARE(model->index(32999, 0).data().toString(), QString("33000"));
        QCOMPARE(model->index(32999, 1).data().toString(), QString("P33000"));
        QVERIFY(f.boxes.empty());
    }
};

// QTEST_MAIN provides main, creates the QApplication the widgets need, and runs every private slot
// as a test.
QTEST_MAIN(TestContactList)
#include "test_contact_list.moc"
