// The contact list: numbering, name order, column sort, the pop-up menu,
// Edit and Delete.
#include "main_window/tests/window_fixture.h"

#include "main_window/contact_list_model.h"
#include "store/contact_table.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QDateEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace store::contacts;

namespace {

QStringList cells(frm_appointment &w, int c)
{
    QStringList texts;
    auto *model = w.LV_Appoint->model();
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, c).data().toString();
    return texts;
}

QString selectedName(frm_appointment &w)
{
    const auto rows = w.LV_Appoint->selectionModel()->selectedRows(1);
    return rows.isEmpty() ? QString() : rows.first().data().toString();
}

void clickHeader(frm_appointment &w, int section)
{
    QHeaderView *header = w.LV_Appoint->header();
    const QPoint at(header->sectionViewportPosition(section) + 3, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TestContactList : public QObject {
    Q_OBJECT
private slots:
    void listsEveryContactNumberedInNameOrder()
    {
        WindowFixture f;
        for (auto n : {"zoe", "ÉLODIE", "BOB", "Ángel", "elena", "ADAM"})
            f.book.addNamed(QString::fromUtf8(n));
        f.book.add({{column::name, "NOWORK"}, {column::workNo, QString()}, {column::city, "Rome"}});
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        QCOMPARE(cells(w, 1), (QStringList{"ADAM", "Ángel", "BOB", "elena", "ÉLODIE", "NOWORK", "zoe"}));
        QCOMPARE(cells(w, 0), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
        QCOMPARE(cells(w, 3)[5], QString()); // a Null work number leaves its cell empty
        QCOMPARE(cells(w, 7)[5], QString("Rome"));
        QCOMPARE(cells(w, 2)[0], QString("H-ADAM"));
        QCOMPARE(selectedName(w), QString("ADAM"));
        auto *model = w.LV_Appoint->model();
        const QStringList headers = {"S No", "Name", "Home Phone", "Work Phone", "Mobile", "Address 1", "Address2", "City"};
        for (int c = 0; c < 8; ++c)
            QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), headers[c]);
    }

    void sortsByTheTextOfAClickedColumn()
    {
        WindowFixture f;
        for (int i = 1; i <= 12; ++i)
            f.book.addNamed(QStringLiteral("N%1").arg(QChar('A' + i - 1)), QStringLiteral("City%1").arg(13 - i));
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        clickHeader(w, 0);
        QCOMPARE(cells(w, 0), (QStringList{"1", "10", "11", "12", "2", "3", "4", "5", "6", "7", "8", "9"}));
        QCOMPARE(selectedName(w), QString("NA")); // the selected row stays selected
        emit w.LV_Appoint->header()->sectionClicked(0); // one fixed direction
        QCOMPARE(cells(w, 0)[1], QString("10"));

        emit w.LV_Appoint->header()->sectionClicked(7);
        QCOMPARE(cells(w, 7).first(), QString("City1"));
        // A Save refills the list in the same order; numbers keep the name order.
        w.Cmb_Patie_Name->setEditText("NEW");
        w.City->setText("City0");
        QTest::mouseClick(w.Cmd_Psave, Qt::LeftButton);
        QCOMPARE(cells(w, 7).first(), QString("City0"));
        QCOMPARE(cells(w, 1).first(), QString("NEW"));
        QCOMPARE(cells(w, 0).first(), QString("6")); // NEW stands between NE and NF
        QCOMPARE(selectedName(w), QString("NA")); // the first row the fill added
        // A change of the date refills: all rows, the same order.
        w.DTP_sel_date->setDate(QDate(2020, 1, 1));
        QCOMPARE(w.LV_Appoint->model()->rowCount(), 13);
        QCOMPARE(cells(w, 7).first(), QString("City0"));
    }

    void emptyListMenuAsksNothing()
    {
        WindowFixture f;
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        bool shown = false;
        QTimer::singleShot(0, w.mnuDel, [&] {
            shown = w.mnuDel->isVisible();
            w.mnuDel->close();
        });
        emit w.LV_Appoint->customContextMenuRequested(QPoint(20, 20));
        QTRY_VERIFY(shown);
        QWidget *focused = QApplication::focusWidget();
        w.mnuDelt->trigger();
        w.mnuEdit->trigger();
        QVERIFY(f.boxes.empty());
        QCOMPARE(QApplication::focusWidget(), focused);
    }

    void editLoadsTheSelectedRowItself()
    {
        WindowFixture f;
        f.book.addNamed("TWIN", "First city");
        f.book.addNamed("TWIN", "Second city");
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        auto *model = w.LV_Appoint->model();
        w.LV_Appoint->setCurrentIndex(model->index(1, 0));
        w.mnuEdit->trigger();
        QCOMPARE(w.City->text(), QString("Second city"));
        const QModelIndex first = model->index(0, 1);
        const QPoint at = w.LV_Appoint->visualRect(first).center();
        QTest::mouseClick(w.LV_Appoint->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.LV_Appoint->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(w.City->text(), QString("First city"));
    }

    void deleteAsksThenRemovesTheSelectedRow()
    {
        WindowFixture f;
        f.book.addNamed("ANNA");
        f.book.addNamed("TWIN", "First city");
        f.book.addNamed("TWIN", "Second city");
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        auto *model = w.LV_Appoint->model();
        w.LV_Appoint->setCurrentIndex(model->index(2, 0));
        w.Ad1->setText("typed");

        f.answer = QMessageBox::No;
        w.mnuDelt->trigger();
        QCOMPARE(f.boxes.size(), size_t(1));
        QCOMPARE(f.boxes[0].kind, ui::BoxKind::Confirmation);
        QCOMPARE(f.boxes[0].text, QString("Delete this entry?"));
        QCOMPARE(f.boxes[0].title, QString("Zendrel"));
        QCOMPARE(f.book.count(), 3);
        QCOMPARE(w.Ad1->text(), QString("typed"));
        QTRY_VERIFY(w.Cmb_Patie_Name->lineEdit()->hasFocus());

        f.answer = QMessageBox::Yes;
        w.mnuDelt->trigger();
        QCOMPARE(f.book.count(), 2);
        QVERIFY(f.book.dump()[1].contains("First city")); // the selected row went, not the first TWIN
        QVERIFY(w.Cmb_Patie_Name->findText("TWIN") >= 0); // another row still has the name
        QCOMPARE(cells(w, 7), (QStringList{"C-ANNA", "First city"}));
        QCOMPARE(w.Ad1->text(), QString());
        QCOMPARE(w.Cmb_Patie_Name->currentText(), QString("Add New"));

        w.LV_Appoint->setCurrentIndex(model->index(0, 0));
        w.mnuDelt->trigger();
        QCOMPARE(w.Cmb_Patie_Name->findText("ANNA"), -1); // the choices are refilled
        QCOMPARE(w.Cmb_Patie_Name->currentText(), QString("Add New"));
    }

    void aFillThatFailsKeepsTheRowsReadBeforeIt()
    {
        WindowFixture f;
        {
            store::Database db(f.book.path().toStdString(), store::Database::Mode::ReadWrite);
            db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                    "insert into zendrel (fvq_zd_name, fvq_zd_Ad1) select printf('P%05d', i), "
                    "printf('%.200c', 'x') from n");
        }
        // Garbage over pages in the second half of the file: the table's
        // later pages can no longer be read.
        QFile file(f.book.path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        file.seek(size / 2 / 4096 * 4096);
        file.write(QByteArray(int(size / 4), '\xA5'));
        file.close();

        QVERIFY(f.open());
        QVERIFY(!f.boxes.empty());
        QCOMPARE(f.boxes.back().kind, ui::BoxKind::Plain);
        QCOMPARE(f.boxes.back().title, QString("Zendrel"));
        QVERIFY(f.boxes.back().text.contains("malformed"));
        const int listed = f.w().LV_Appoint->model()->rowCount();
        QVERIFY2(listed > 0 && listed < 3000, qPrintable(QString::number(listed)));
    }

    void listsMoreRowsThanASixteenBitCounter()
    {
        WindowFixture f;
        {
            store::Database db(f.book.path().toStdString(), store::Database::Mode::ReadWrite);
            db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 33000) "
                    "insert into zendrel (fvq_zd_name) select printf('P%05d', i) from n");
        }
        QVERIFY(f.open());
        auto *model = f.w().LV_Appoint->model();
        QCOMPARE(model->rowCount(), 33000);
        QCOMPARE(model->index(32999, 0).data().toString(), QString("33000"));
        QCOMPARE(model->index(32999, 1).data().toString(), QString("P33000"));
        QVERIFY(f.boxes.empty());
    }
};

QTEST_MAIN(TestContactList)
#include "test_contact_list.moc"
