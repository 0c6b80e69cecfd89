// The entry panel: Save, the name rule, loading a contact, Clear, Enter.
#include "main_window/tests/window_fixture.h"

#include "main_window/contact_list_model.h"
#include "store/contact_table.h"
#include "ui/progress_pulse.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace store::contacts;

namespace {

QStringList choices(frm_appointment &w)
{
    QStringList names;
    for (int i = 0; i < w.Cmb_Patie_Name->count(); ++i)
        names << w.Cmb_Patie_Name->itemText(i);
    names.sort();
    return names;
}

void fillPanel(frm_appointment &w, const QString &name)
{
    w.Cmb_Patie_Name->setEditText(name);
    const std::pair<QLineEdit *, QString> boxes[] = {
        {w.Ad1, "1 Main St"}, {w.Ad2, "Flat 2"}, {w.City, "Oslo"}, {w.state, "Viken"},
        {w.pincode, "0150"}, {w.country, "47"}, {w.homeph, "111"}, {w.workph, "222"},
        {w.mobile1, "333"}, {w.emailid, "a@b.example"}, {w.url, "www.b.example"}};
    for (const auto &[box, text] : boxes)
        box->setText(text);
    w.addlinfo->setPlainText("line one\nline two");
    w.DTP_sel_date->setDate(QDate(2011, 7, 9));
}

QList<QWidget *> twelveBoxes(frm_appointment &w)
{
    return {w.homeph, w.workph, w.mobile1, w.Ad1, w.Ad2, w.City, w.pincode,
            w.addlinfo, w.state, w.country, w.url, w.emailid};
}

QString textOf(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->text();
    return qobject_cast<QPlainTextEdit *>(box)->toPlainText();
}

} // namespace

class TestContactEntry : public QObject {
    Q_OBJECT
private slots:
    void saveAddsAContact()
    {
        WindowFixture f;
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        fillPanel(w, "  anna Berg ");
        QTest::mouseClick(w.Cmd_Psave, Qt::LeftButton);

        QCOMPARE(f.book.dump(), QStringList{"ANNA BERG|1 Main St|Flat 2|Oslo|Viken|0150|47|111|222|333|"
                                            "a@b.example|www.b.example|line one\nline two|2011-07-09"});
        QCOMPARE(w.Cmb_Patie_Name->currentText(), QString("Add New"));
        for (QWidget *box : twelveBoxes(w))
            QVERIFY2(textOf(box).isEmpty(), qPrintable(box->objectName()));
        QCOMPARE(w.DTP_sel_date->date(), QDate(2011, 7, 9)); // Save leaves the date
        QCOMPARE(w.listModel()->rowCount(), 1);
        QCOMPARE(choices(w), QStringList{"ANNA BERG"});
        QVERIFY(w.prog_save1->isVisible());
        QTRY_VERIFY(w.Cmb_Patie_Name->lineEdit()->hasFocus());
        QVERIFY(f.boxes.empty());
    }

    void saveChangesTheContactOfThatName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("lower case") << "anna";
        QTest::newRow("blank padded") << "   ANNA  ";
    }
    void saveChangesTheContactOfThatName()
    {
        QFETCH(QString, typed);
        WindowFixture f;
        f.book.addNamed("ANNA");
        f.book.addNamed("BOB");
        QVERIFY(f.open());
        fillPanel(f.w(), typed);
        QTest::mouseClick(f.w().Cmd_Psave, Qt::LeftButton);
        const QStringList rows = f.book.dump();
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[0].startsWith("ANNA|1 Main St|"));
        QCOMPARE(f.w().listModel()->rowCount(), 2);
    }

    void saveFindsAccentedNamesWithoutRegardToCase()
    {
        WindowFixture f;
        f.book.addNamed("ÉLODIE");
        QVERIFY(f.open());
        fillPanel(f.w(), "élodie");
        QTest::mouseClick(f.w().Cmd_Psave, Qt::LeftButton);
        QCOMPARE(f.book.count(), 1);
        QVERIFY(f.book.dump()[0].startsWith("ÉLODIE|1 Main St|"));
    }

    void saveKeepsTheNameChoicesInStep()
    {
        WindowFixture f;
        f.book.addNamed("anna"); // written by another program, in lower case
        f.book.addNamed("BOB");
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        fillPanel(w, "Anna");
        QTest::mouseClick(w.Cmd_Psave, Qt::LeftButton);
        QCOMPARE(choices(w), (QStringList{"ANNA", "BOB"})); // "anna" is held by no row now
        fillPanel(w, "carl");
        QTest::mouseClick(w.Cmd_Psave, Qt::LeftButton);
        QCOMPARE(choices(w), (QStringList{"ANNA", "BOB", "CARL"}));
        QCOMPARE(w.Cmb_Patie_Name->currentText(), QString("Add New"));
    }

    void addNewLeftInTheBoxIsSavedAsAName()
    {
        WindowFixture f;
        QVERIFY(f.open());
        QTest::keyClick(f.w().Cmb_Patie_Name->lineEdit(), Qt::Key_Return);
        QCOMPARE(f.book.count(), 1);
        QVERIFY(f.book.dump()[0].startsWith("ADD NEW|"));
    }

    void enterInAnyBoxSaves()
    {
        WindowFixture f;
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        w.Cmb_Patie_Name->setEditText("carl");
        w.addlinfo->setFocus();
        QTest::keyClicks(w.addlinfo, "first");
        QTest::keyClick(w.addlinfo, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(w.addlinfo, "second");
        QCOMPARE(w.addlinfo->toPlainText(), QString("first\nsecond"));
        QCOMPARE(f.book.count(), 0);
        QTest::keyClick(w.City, Qt::Key_Enter);
        QCOMPARE(f.book.count(), 1);
        QVERIFY(f.book.dump()[0].contains("|first\nsecond|"));
    }

    void boxesKeepTheirLengthLimits()
    {
        WindowFixture f;
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        const std::pair<QLineEdit *, int> limits[] = {
            {w.Ad1, 100}, {w.Ad2, 100}, {w.City, 50}, {w.state, 50}, {w.pincode, 10}, {w.emailid, 50},
            {w.url, 50}, {w.country, 10}, {w.homeph, 15}, {w.workph, 15}, {w.mobile1, 15}};
        for (const auto &[box, limit] : limits)
            QCOMPARE(box->maxLength(), limit);
        w.addlinfo->setPlainText(QString(300, 'x'));
        QCOMPARE(w.addlinfo->toPlainText().size(), 250);
    }

    void nameLengthRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<QString>("kept");
        const QString fifty(50, 'N');
        QTest::newRow("50 characters") << fifty << false << fifty;
        QTest::newRow("51 characters") << fifty + "X" << true << fifty;
        const QString padded = QString(5, ' ') + QString(48, 'P');
        QTest::newRow("48 after five blanks") << padded << false << padded;
    }
    void nameLengthRule()
    {
        QFETCH(QString, typed);
        QFETCH(bool, warned);
        QFETCH(QString, kept);
        WindowFixture f;
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        w.Cmb_Patie_Name->lineEdit()->selectAll();
        QTest::keyClicks(w.Cmb_Patie_Name->lineEdit(), typed);
        QCOMPARE(w.Cmb_Patie_Name->currentText(), kept);
        QCOMPARE(f.boxes.size(), size_t(warned ? 1 : 0));
        if (warned) {
            QCOMPARE(f.boxes[0].kind, ui::BoxKind::Information);
            QCOMPARE(f.boxes[0].title, QString("Information"));
            QCOMPARE(f.boxes[0].text, QString("Name should be less than 50 characters"));
        }
    }

    void loadContactLeavesNullColumnsAlone()
    {
        WindowFixture f;
        f.book.add({{column::name, "NULLY"}, {column::city, "Bergen"}, {column::email, QString()},
                    {column::state, "Vestland"}, {column::updated, "2009-02-03"}});
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        w.emailid->setText("kept@mail.example");
        w.state->setText("earlier");
        w.load_contact("nully");
        QCOMPARE(w.Cmb_Patie_Name->currentText(), QString("NULLY"));
        QCOMPARE(w.City->text(), QString("Bergen"));
        QCOMPARE(w.emailid->text(), QString("kept@mail.example"));
        QCOMPARE(w.state->text(), QString("Vestland")); // the state is loaded too
        QCOMPARE(w.DTP_sel_date->date(), QDate(2009, 2, 3));
    }

    void pickingANameLoadsIt_andAGoneNameChangesNothing()
    {
        WindowFixture f;
        f.book.addNamed("ANNA");
        f.book.addNamed("BOB");
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        const int anna = w.Cmb_Patie_Name->findText("ANNA");
        QVERIFY(anna >= 0);
        w.Cmb_Patie_Name->setCurrentIndex(anna);
        emit w.Cmb_Patie_Name->activated(anna);
        QCOMPARE(w.City->text(), QString("C-ANNA"));
        QCOMPARE(w.Cmb_Patie_Name->lineEdit()->selectedText(), QString("ANNA"));

        // BOB is deleted behind the window's back: picking it loads nothing.
        store::Database db(f.book.path().toStdString(), store::Database::Mode::ReadWrite);
        db.exec("delete from zendrel where fvq_zd_name = 'BOB'");
        const int bob = w.Cmb_Patie_Name->findText("BOB");
        w.Cmb_Patie_Name->setCurrentIndex(bob);
        emit w.Cmb_Patie_Name->activated(bob);
        QCOMPARE(w.City->text(), QString("C-ANNA"));
        QCOMPARE(w.Cmb_Patie_Name->currentText(), QString("BOB"));
    }

    void typingAKnownNameLoadsNothing()
    {
        WindowFixture f;
        f.book.addNamed("ANNA");
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Cmb_Patie_Name->lineEdit()->setFocus();
        w.Cmb_Patie_Name->lineEdit()->selectAll();
        QTest::keyClicks(w.Cmb_Patie_Name->lineEdit(), "ANNA");
        QTest::keyClick(w.Cmb_Patie_Name->lineEdit(), Qt::Key_Tab);
        QTRY_VERIFY(w.Ad1->hasFocus());
        QCOMPARE(w.City->text(), QString()); // not C-ANNA
    }

    void clearEmptiesEveryBoxAndKeepsTheDate()
    {
        WindowFixture f;
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        fillPanel(w, "DORA");
        QTest::mouseClick(w.cmdRefrsh, Qt::LeftButton);
        QCOMPARE(w.Cmb_Patie_Name->currentText(), QString("Add New"));
        for (QWidget *box : twelveBoxes(w))
            QVERIFY2(textOf(box).isEmpty(), qPrintable(textOf(box)));
        QCOMPARE(w.DTP_sel_date->date(), QDate(2011, 7, 9));
        QCOMPARE(f.book.count(), 0);
    }

    void aFailedSaveKeepsThePanel()
    {
        WindowFixture f;
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        store::Database db(f.book.path().toStdString(), store::Database::Mode::ReadWrite);
        db.exec("create trigger refuse before insert on zendrel begin select raise(abort, 'disk says no'); end");
        fillPanel(w, "EVA");
        QTest::mouseClick(w.Cmd_Psave, Qt::LeftButton);
        QCOMPARE(f.boxes.size(), size_t(1));
        QCOMPARE(f.boxes[0].kind, ui::BoxKind::Plain);
        QVERIFY(f.boxes[0].text.contains("disk says no"));
        QCOMPARE(w.Cmb_Patie_Name->currentText(), QString("EVA"));
        QCOMPARE(w.City->text(), QString("Oslo"));
        QVERIFY(!w.prog_save1->isVisible());
    }
};

QTEST_MAIN(TestContactEntry)
#include "test_contact_entry.moc"
