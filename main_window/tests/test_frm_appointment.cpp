// Start-up, colours, tab order, Exit and the outside links.
#include "main_window/tests/window_fixture.h"
#include "tests/support/odd_files.h"

#include "ui/look.h"
#include "ui/progress_pulse.h"

#include <QPlainTextEdit>
#include <QRegularExpression>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTableView>
#include <QUrlQuery>

// Each slot builds its own WindowFixture, so nothing carries over between cases; what the window
// asked to show is read back from f.boxes, and the addresses it opened from f.launched.
class TestFrmAppointment : public QObject {
    Q_OBJECT
private slots:
    void startUpRefusesAFileItCannotOpen_data()
    {
        // Empty content stands for a missing book (OddKind::missing), while any other bytes are
        // written in place of the book.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("not a database") << QByteArray("just some text, not a database at all");
    }
    void startUpRefusesAFileItCannotOpen()
    {
        QFETCH(QByteArray, content);
        WindowFixture f;
        using testing::OddKind;
        const testing::OddFile odd(content.isEmpty() ? OddKind::missing : OddKind::bytes, f.book.path(), content);
        QVERIFY(odd.ok());
        // A refused start-up leaves the window hidden and asks for exactly one Information box.
        QVERIFY(!f.open());
        QVERIFY(!f.w().isVisible());
        QCOMPARE(f.boxes.size(), size_t(1));
        QCOMPARE(f.boxes[0].kind, ui::BoxKind::Information);
        QCOMPARE(f.boxes[0].title, QString("Information"));
        // The designed text, then the file and why it could not be opened.
        const QStringList lines = f.boxes[0].text.split('\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QString("Data base server may be not running or wrong parameters for user "
                                   "id,password or service"));
        QVERIFY(lines[1].startsWith(QDir::toNativeSeparators(f.book.path()) + ": "));
        // The failed start-up must neither create the missing file nor remove the unreadable one;
        // the file exists only in the row that wrote content.
        QCOMPARE(QFile::exists(f.book.path()), !content.isEmpty());
    }

    void startUpOnAnEmptyBook()
    {
        WindowFixture f;
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(w.windowState() & Qt::WindowMaximized);
        QCOMPARE(w.windowTitle(), QString("Zendrel"));
        QCOMPARE(f.Cmb_Patie_Name->currentText(), QString("Add New"));
        // QTRY_ retries until the timeout, because the selection of "Add New" may appear only
        // after pending events are processed.
        QTRY_COMPARE(f.Cmb_Patie_Name->lineEdit()->selectedText(), QString("Add New"));
        // The focus may rest on the combo itself or on its inner line edit; either one counts.
        QVERIFY(f.Cmb_Patie_Name->hasFocus() || f.Cmb_Patie_Name->lineEdit()->hasFocus());
        QCOMPARE(f.DTP_sel_date->date(), QDate::currentDate());
        QCOMPARE(f.DTP_sel_date->displayFormat(), QString("dd-MMM-yyyy"));
        QCOMPARE(f.LV_Appoint->model()->rowCount(), 0);
        QVERIFY(!f.prog_save1->isVisible());
        QVERIFY(f.boxes.empty());
        // The hidden first pulse runs to its end without showing the bar.
        QVERIFY(f.Timer1->isActive());
        QCOMPARE(f.Timer1->interval(), 100);
        for (int i = 0; i < 10; ++i) {
            w.pulse()->tick();
            QVERIFY(!f.prog_save1->isVisible());
        }
        QVERIFY(!f.Timer1->isActive());
    }

    void coloursAndFonts()
    {
        WindowFixture f;
        QVERIFY(f.open());
        // The same system colour code is expected on all four labels, compared against what
        // ui::colourOf gives for it rather than against a fixed RGB value.
        const QColor buttonText = ui::colourOf(0x80000012);
        for (QLabel *label : {f.lbl_patient, f.Label5, f.Label6, f.lblphone})
            QCOMPARE(label->palette().color(QPalette::WindowText), buttonText);
        QCOMPARE(f.Label2->palette().color(QPalette::WindowText), QColor(0, 0, 192));
        QCOMPARE(f.Ad1->palette().color(QPalette::Base), ui::colourOf(0x80000005));
        QCOMPARE(f.LV_Appoint->palette().color(QPalette::Base), QColor(Qt::white));
        QVERIFY(f.Label5->font().bold());
        QVERIFY(f.Label6->font().underline());
        // The link label carries its own cursor, checked by its hotspot, and a tooltip.
        QCOMPARE(f.Label6->cursor().hotSpot(), QPoint(5, 0));
        QCOMPARE(f.Label6->toolTip(), QString("Click here to View our Home Page"));
        QCOMPARE(f.Image2->pixmap().size(), QSize(123, 112));
        // Places and sizes in twips: 15 to a pixel.
        QCOMPARE(f.LV_Appoint->geometry(), QRect(8, 384, 769, 185));
        QCOMPARE(f.Cmd_Psave->geometry(), QRect(96, 352, 97, 25));
    }

    void tabOrderRunsThroughTheDesignedControls()
    {
        WindowFixture f;
        QVERIFY(f.open());
        // The list ends with Cmb_Patie_Name again, so the last step also checks that Tab wraps
        // from cmdSync back to the first control.
        const QList<QWidget *> order = {f.Cmb_Patie_Name, f.Ad1, f.Ad2, f.City, f.state, f.pincode,
                                        f.emailid, f.url, f.country, f.homeph, f.workph, f.mobile1,
                                        f.DTP_sel_date, f.addlinfo, f.Cmd_Psave, f.Command1, f.cmdRefrsh,
                                        f.w().findChild<QWidget *>("cmdUndo"), f.cmd_report,
                                        f.w().findChild<QWidget *>("txtSearch"), f.LV_Appoint, f.Backup, f.Command2,
                                        f.w().findChild<QWidget *>("cmdImport"),
                                        f.w().findChild<QWidget *>("cmdExport"),
                                        f.w().findChild<QWidget *>("cmdSync"), f.Cmb_Patie_Name};
        for (int i = 0; i + 1 < order.size(); ++i) {
            QWidget *next = order[i]->nextInFocusChain();
            // Widgets that take no Tab focus (labels, frames) are passed over, as Tab itself would
            // pass them.
            while (next && !(next->focusPolicy() & Qt::TabFocus))
                next = next->nextInFocusChain();
            // A widget may pass the focus through its own inner editor.
            while (next && next != order[i + 1] && next->parentWidget() == order[i])
                next = next->nextInFocusChain();
            QCOMPARE(next, order[i + 1]);
        }
    }

    void exitClosesTheWindow()
    {
        WindowFixture f;
        QVERIFY(f.open());
        // Exit hides the window but leaves the appointments connection open; the check after the
        // click reads adStateOpen.
        QTest::mouseClick(f.Command1, Qt::LeftButton);
        QVERIFY(!f.w().isVisible());
        QCOMPARE(f.w().appointments().cn().State(), store::adStateOpen);
    }

    void homePageLinkOpensTheHomePageOnTheLeftButton()
    {
        WindowFixture f;
        QVERIFY(f.open());
        // Right and middle clicks must not launch anything, so one launch is counted after the
        // three clicks and a second after the next left click, both to the same address.
        QTest::mouseClick(f.Label6, Qt::LeftButton);
        QTest::mouseClick(f.Label6, Qt::RightButton);
        QTest::mouseClick(f.Label6, Qt::MiddleButton);
        QCOMPARE(f.launched.size(), size_t(1)); // the left button only
        QTest::mouseClick(f.Label6, Qt::LeftButton);
        QCOMPARE(f.launched.size(), size_t(2));
        QCOMPARE(f.launched[0].host(), QString("zendrel.example"));
        QCOMPARE(f.Label6->text(), QString("zendrel.example"));
        QCOMPARE(f.launched[1], f.launched[0]);
    }

    void paymentPromptLaunchesOnlyOnYes_data()
    {
        // The answer is carried as an int column and cast back to StandardButton at 847, the reply
        // the fixture gives to the confirmation.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("launches");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
    }
    void paymentPromptLaunchesOnlyOnYes()
    {
        QFETCH(int, answer);
        QFETCH(bool, launches);
        WindowFixture f;
        QVERIFY(f.open());
        f.answer = QMessageBox::StandardButton(answer);
        QTest::mouseClick(f.Command2, Qt::LeftButton);
        QCOMPARE(f.boxes.size(), size_t(1));
        QCOMPARE(f.boxes[0].kind, ui::BoxKind::Confirmation);
        QCOMPARE(f.boxes[0].title, QString("Zendrel"));
        // Both checks match the designed prompt text exactly as written, including its spelling.
        QVERIFY(f.boxes[0].text.contains("Yes-ButtonYou will be offered"));
        QVERIFY(f.boxes[0].text.startsWith("Zendrel is absolutely free - no strigns attached - tool."));
        QCOMPARE(f.launched.size(), size_t(launches ? 1 : 0));
        if (!launches)
            return;
        const QUrl address = f.launched[0];
        QCOMPARE(address.scheme(), QString("https"));
        QVERIFY(address.host().endsWith(".example"));
        QCOMPARE(address.path(), QString("/purchase.asp"));
        // The query must hold exactly two items, m then u in that order, each 32 uppercase
        // hexadecimal characters.
        const auto items = QUrlQuery(address).queryItems();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].first, QString("m"));
        QCOMPARE(items[1].first, QString("u"));
        for (const auto &item : items)
            QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(item.second).hasMatch());
    }
};

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(TestFrmAppointment)
#include "test_frm_appointment.moc"
