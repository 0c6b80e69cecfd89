// The main window's commands that open other windows: one backup window,
// a restore shown in the list and the name choices, one report preview.
#include "main_window/tests/window_fixture.h"

#include "backup/frm_backup.h"
#include "main_window/contact_list_model.h"
#include "report/print_command.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestCommands : public QObject {
    Q_OBJECT
private slots:
    // Backup opens one window and keeps it; a restore from a copy brings the list and name choices
    // back to the copy.
    void backupOpensOneWindowAndARestoreRefillsTheList()
    {
        WindowFixture f;
        f.book.addNamed("ANNA");
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        QTest::mouseClick(f.Backup, Qt::LeftButton);
        frm_backup *backup = w.backupWindow();
        QVERIFY(backup && backup->isVisible());
        QTest::mouseClick(f.Backup, Qt::LeftButton);
        // A second click brings back the same window, not a new one.
        QCOMPARE(w.backupWindow(), backup);

        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath("Zendrel.mdb");
        backup->txt_destname->setText(copy);
        QTest::mouseClick(backup->cmd_backup, Qt::LeftButton);
        // No box at all: the backup went through without a question or an error.
        QVERIFY(f.boxes.empty());

        f.Cmb_Patie_Name->setEditText("BOB");
        QTest::mouseClick(f.Cmd_Psave, Qt::LeftButton);
        // BOB is saved after the backup, so the copy holds only ANNA.
        QCOMPARE(w.listModel()->rowCount(), 2);

        backup->txt_restore->setText(copy);
        QTest::mouseClick(backup->cmd_restore, Qt::LeftButton);
        QVERIFY(f.boxes.empty());
        // The restore puts the stored rows back to the copy's one, and the list and name choices
        // drop BOB with them.
        QCOMPARE(f.book.count(), 1);
        QCOMPARE(w.listModel()->rowCount(), 1);
        QCOMPARE(w.listModel()->index(0, 1).data().toString(), QString("ANNA"));
        QCOMPARE(f.Cmb_Patie_Name->findText("BOB"), -1);

        // Exit leaves the backup window working on the open address book.
        QTest::mouseClick(f.Command1, Qt::LeftButton);
        // The backup window outlives Exit and still writes a new copy.
        QVERIFY(backup->isVisible());
        backup->txt_destname->setText(elsewhere.filePath("again.mdb"));
        QTest::mouseClick(backup->cmd_backup, Qt::LeftButton);
        QVERIFY(QFile::exists(elsewhere.filePath("again.mdb")));
    }

    // Print shows a titled preview, and a second click reuses it instead of opening another.
    void printShowsOnePreview()
    {
        WindowFixture f;
        f.book.addNamed("ANNA");
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        QTest::mouseClick(f.cmd_report, Qt::LeftButton);
        QWidget *preview = w.printCommand()->preview();
        QVERIFY(preview && preview->isVisible());
        QCOMPARE(preview->windowTitle(), QString("DataReport1"));
        QTest::mouseClick(f.cmd_report, Qt::LeftButton);
        // The same preview widget is returned after the second click.
        QCOMPARE(w.printCommand()->preview(), preview);
        QVERIFY(f.boxes.empty());
    }
};

QTEST_MAIN(TestCommands)
#include "test_commands.moc"
