/*
 * Drives the backup and restore window and the folder picker as a user would, through their
 * buttons, fields and lists. Each test builds a Fixture: a test address book with two contacts,
 * opened, and its window shown. Message boxes never appear, because `init` installs an answerer
 * that records every request and answers Ok. `expectBox` then checks the one request a step should
 * have made. The progress pulse is stepped by calling `tick` directly rather than waiting on its
 * timer. After each test, the fixture's destructor flushes deferred deletes, so no window or
 * picker carries over to the next test.
 */
#include "backup/frm_backup.h"
#include "access/tests/debian_samples.h"
#include "backup/frm_changedir.h"
#include "store/appointments_class.h"
#include "store/contact_book.h"
#include "store/contact_table.h"
#include "tests/support/odd_files.h"
#include "tests/support/test_book.h"
#include "ui/message_boxes.h"
#include "ui/progress_pulse.h"

#include <QApplication>
#include <QComboBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using testing::TestBook;

namespace {

// An open address book with two contacts and its backup and restore window.
struct Fixture {
    // Members are built in declaration order, so the test file exists before `book` is made from
    // its folder.
    TestBook file;
    store::AppointmentsClass book{file.folder()};
    // A QPointer, because the window deletes itself on close; `w` then reads as null instead of
    // dangling.
    QPointer<frm_backup> w;

    Fixture()
    {
        // The two contacts go in before the connection opens, so every test starts from the same
        // two-row book.
        file.addNamed("ANNA");
        file.addNamed("BOB");
        if (book.Conopen() != 0)
            qFatal("cannot open the test book");
        w = new frm_backup(book);
        w->show();
    }
    // The picker is closed before the window, and then deferred deletes are flushed, so both are
    // really gone. Without the flush, `frm_changedir::current()` could still return the old picker
    // in the next test.
    ~Fixture()
    {
        if (frm_changedir *picker = frm_changedir::current())
            picker->close();
        if (w)
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Clicks the matching browse button, so the picker is opened or switched exactly as the window
    // does it, and returns whichever picker is then open.
    frm_changedir *browse(bool restore)
    {
        (restore ? w->cmd_browse_restore : w->cmd_browse_backup)->click();
        return frm_changedir::current();
    }
};

// A contact saved through the program's own connection, as Save does.
void saveThrough(store::AppointmentsClass &book, const QString &name)
{
    store::Contact contact;
    contact[store::Field::name] = name;
    // Saves on the connection the window's book already holds, not through a second connection, so
    // the test covers writes made while that connection stays open.
    store::ContactBook(book.cn().database()).save(contact);
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// The widgets that Tab visits, in order, starting at `first`.
QWidgetList tabOrder(QWidget *first)
{
    // Follows the focus chain once around, from `first` back to itself. It keeps only the widgets
    // Tab would stop on: those that take tab focus and are visible in the window and enabled. A
    // hidden `File1` is therefore left out.
    QWidgetList order;
    QWidget *w = first;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(first->window()) && w->isEnabled())
            order << w;
        w = w->nextInFocusChain();
    } while (w != first);
    return order;
}

// Ticks until the timer stops. The 1000-tick cap ends the loop even if a pulse never stops its
// timer.
void runPulseToEnd(ui::ProgressPulse *pulse, QTimer *timer)
{
    for (int i = 0; i < 1000 && timer->isActive(); ++i)
        pulse->tick();
}

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

} // namespace

// The `boxes` list holds every message box request made since `init`, in order.
class TestBackup : public QObject {
    Q_OBJECT

    QList<ui::BoxRequest> boxes;

    // Requires exactly one request. The kind and title must match exactly, while the text only has
    // to contain `text`. The list is then cleared, so a later expectation or an `isEmpty` check
    // starts from nothing.
    void expectBox(ui::BoxKind kind, const QString &title, const QString &text)
    {
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(int(boxes[0].kind), int(kind));
        QCOMPARE(boxes[0].title, title);
        QVERIFY2(boxes[0].text.contains(text), qPrintable(boxes[0].text));
        boxes.clear();
    }

private slots:
    void initTestCase() { testing::readAccessWithTheProgram(); }

    // Runs before every test function. Answering Ok without showing anything keeps the tests from
    // blocking on a modal box.
    void init()
    {
        boxes.clear();
        ui::setBoxAnswerer([this](const ui::BoxRequest &r) {
            boxes << r;
            return QMessageBox::Ok;
        });
    }

    // The window's pulse is prepared for 100 steps on a 10 ms timer and starts already running
    // with its bar hidden. Ticks 1 to 99 leave the timer active; tick 100 stops it. The bar stays
    // hidden throughout, because nothing was saved.
    void loadPreparesTheWindowAndRunsAHiddenPulse()
    {
        Fixture f;
        QCOMPARE(f.w->windowTitle(), QString("Backup Form"));
        QVERIFY(f.w->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(f.w->focusWidget(), f.w->txt_restore);
        QCOMPARE(tabOrder(f.w->txt_restore),
                 (QWidgetList{f.w->txt_restore, f.w->cmd_browse_restore, f.w->cmd_restore, f.w->txt_destname,
                              f.w->cmd_browse_backup, f.w->cmd_backup, f.w->Command1}));
        QVERIFY(f.w->prog_save->isHidden());
        QCOMPARE(f.w->prog_save->maximum(), 100);
        QCOMPARE(f.w->Timer->interval(), 10);
        QVERIFY(f.w->Timer->isActive());
        for (int i = 0; i < 99; ++i) {
            f.w->pulse->tick();
            QVERIFY(f.w->prog_save->isHidden());
        }
        QVERIFY(f.w->Timer->isActive());
        f.w->pulse->tick();
        QVERIFY(!f.w->Timer->isActive());
        QVERIFY(f.w->prog_save->isHidden());
    }

    void emptyBoxesOnlyTellTheUser()
    {
        Fixture f;
        // The pulse is run out first, so an inactive timer afterwards shows that neither empty
        // click restarted it.
        runPulseToEnd(f.w->pulse, f.w->Timer);
        f.w->txt_destname->setFocus();
        f.w->cmd_backup->click();
        expectBox(ui::BoxKind::Information, "information", "Slect destination file");
        f.w->cmd_restore->click();
        expectBox(ui::BoxKind::Information, "Information", "Select Restore File");
        QVERIFY(f.w->prog_save->isHidden());
        QVERIFY(!f.w->Timer->isActive());
        // Focus was put on the destination box before the clicks, so this checks that the
        // empty-restore path did not move focus to the restore box.
        QCOMPARE(f.w->focusWidget(), f.w->txt_destname); // restore did not take the focus
    }

    void backupReplacesAnExistingFileWithEveryContact()
    {
        Fixture f;
        // CARL is added through the open connection just before the backup, so the copy must
        // include writes that connection made. The expected dump therefore has 3 rows: ANNA, BOB
        // and CARL.
        saveThrough(f.book, "CARL"); // a Save while the connection is open
        QTemporaryDir target;
        const QString dest = target.filePath("Zendrel.mdb");
        // An unrelated file already at the destination must be replaced wholesale by the backup.
        writeFile(dest, "an older file");
        f.w->txt_destname->setText(dest);
        f.w->cmd_backup->click();

        QVERIFY(boxes.isEmpty());
        QCOMPARE(testing::dumpFile(dest), f.file.dump());
        QCOMPARE(testing::dumpFile(dest).size(), 3);
        // A successful backup shows the bar and starts the timer, then empties the destination
        // box.
        QVERIFY(f.w->prog_save->isVisible());
        QVERIFY(f.w->Timer->isActive());
        QVERIFY(f.w->txt_destname->text().isEmpty());
    }

    // A destination inside a folder that does not exist fails with a box. The typed path stays in
    // the box, and the temporary folder stays empty, so no folder or partial file is created.
    void backupIntoAMissingFolderKeepsTheBox()
    {
        Fixture f;
        runPulseToEnd(f.w->pulse, f.w->Timer);
        QTemporaryDir target;
        const QString dest = target.filePath("gone/Zendrel.mdb");
        f.w->txt_destname->setText(dest);
        f.w->cmd_backup->click();

        expectBox(ui::BoxKind::Plain, "Zendrel", "does not exist");
        QCOMPARE(f.w->txt_destname->text(), dest);
        QVERIFY(f.w->prog_save->isHidden());
        QVERIFY(!f.w->Timer->isActive());
        QVERIFY(QDir(target.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    void restoreRefusesABadSourceAndKeepsTheBook_data()
    {
        using testing::OddKind;
        QTest::addColumn<OddKind>("kind");
        // For the rows marked "access", the test body swaps this value for the path of the
        // installed sample database.
        QTest::addColumn<QByteArray>("with"); // the bytes of a file, the design of a database; "access": the sample
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing path") << OddKind::missing << QByteArray() << "does not exist";
        QTest::newRow("text file") << OddKind::bytes << QByteArray("ANNA;Oslo\n") << "not a database file";
        QTest::newRow("database without the table")
            << OddKind::database << QByteArray("create table people (name text)") << "no contact table";
        QTest::newRow("Access file cut short") << OddKind::firstHalfOf << QByteArray("access")
                                               << "the table FPdev cannot be read";
        QTest::newRow("Access table with no column that maps")
            << OddKind::unmappedAccess << QByteArray("access") << "no table has a column that maps";
    }
    // Each row builds one kind of bad source, and each must fail with its own reason while the
    // book's rows stay exactly as they were. Focus is put on the backup button beforehand, so the
    // final checks show that a failed restore selects the whole source path and moves focus back
    // to the restore box.
    void restoreRefusesABadSourceAndKeepsTheBook()
    {
        QFETCH(testing::OddKind, kind);
        QFETCH(QByteArray, with);
        QFETCH(QString, reason);
        Fixture f;
        runPulseToEnd(f.w->pulse, f.w->Timer);
        const QStringList before = f.file.dump();
        QTemporaryDir dir;
        if (with == "access") {
            // Fails with the message below when the sample cannot be produced, for example when
            // the named package is missing.
            with = testing::testOdbcMdb(dir.path()).toUtf8();
            QVERIFY2(!with.isEmpty(), "fp-units-db is not installed");
        }
        const testing::OddFile made(kind, dir.filePath("Backup.mdb"), with);
        QVERIFY(made.ok());
        const QString source = made.path();
        QSignalSpy restored(f.w.data(), &frm_backup::restored);
        f.w->txt_restore->setText(source);
        f.w->cmd_backup->setFocus();
        f.w->cmd_restore->click();

        expectBox(ui::BoxKind::Plain, "Zendrel", reason);
        QVERIFY(boxes.isEmpty());
        QCOMPARE(f.file.dump(), before);
        QCOMPARE(restored.count(), 0);
        QCOMPARE(f.w->txt_restore->text(), source);
        QCOMPARE(f.w->txt_restore->selectedText(), source);
        QCOMPARE(f.w->focusWidget(), f.w->txt_restore);
        QVERIFY(f.w->prog_save->isHidden());
        QVERIFY(!f.w->Timer->isActive());
    }

    // A backup is made of the two-contact book, CARL is added (count 3), and that backup is
    // restored. The restore must bring back exactly the saved two rows and emit `restored` once.
    void restoreBringsABackupBack()
    {
        Fixture f;
        const QStringList saved = f.file.dump();
        QTemporaryDir target;
        const QString dest = target.filePath("Zendrel.mdb");
        f.w->txt_destname->setText(dest);
        f.w->cmd_backup->click();
        runPulseToEnd(f.w->pulse, f.w->Timer);

        saveThrough(f.book, "CARL");
        QCOMPARE(f.file.count(), 3);

        QSignalSpy restored(f.w.data(), &frm_backup::restored);
        f.w->txt_restore->setText(dest);
        f.w->cmd_backup->setFocus();
        f.w->cmd_restore->click();

        QVERIFY(boxes.isEmpty());
        QCOMPARE(f.file.dump(), saved);
        QCOMPARE(restored.count(), 1);
        QVERIFY(f.w->prog_save->isVisible());
        QVERIFY(f.w->txt_restore->text().isEmpty());
        QCOMPARE(f.w->focusWidget(), f.w->txt_restore);
        // The open connection reads the restored contacts.
        QVERIFY(!store::ContactBook(f.book.cn().database()).findByName("CARL"));
    }

    // The handler on `restored` throws, which simulates the window that lists contacts failing to
    // reread them. The restore must still stand: the book matches the backup, `restoreFailed` is
    // not emitted, and the user is told the contacts could not be read.
    void whatFailsAfterARestoreDoesNotCallItUndone()
    {
        Fixture f;
        TestBook backup("Backup.mdb");
        backup.addNamed("XAVER");
        // The window that shows the contacts cannot read them again.
        connect(f.w.data(), &frm_backup::restored, f.w.data(),
                [] { throw store::StoreError(5, "database is locked"); });
        QSignalSpy failed(f.w.data(), &frm_backup::restoreFailed);
        f.w->txt_restore->setText(backup.path());
        f.w->cmd_restore->click();

        expectBox(ui::BoxKind::Plain, "Zendrel", "The address book was restored, but its contacts could not be read");
        QCOMPARE(failed.count(), 0); // the copy kept for Undo stays
        QCOMPARE(f.file.dump(), backup.dump());
        QVERIFY(f.w->txt_restore->text().isEmpty());
    }

    // An Access-format source is converted on restore and replaces the two contacts; the sample
    // holds 8. The source file keeps its size, and no extra file appears beside it.
    void restoreConvertsAnAccessFile()
    {
        Fixture f;
        QTemporaryDir dir;
        const QString source = testing::testOdbcMdb(dir.path(), "old.mdb");
        QVERIFY2(!source.isEmpty(), "fp-units-db is not installed");
        const QFileInfo before(source);
        QSignalSpy restored(f.w.data(), &frm_backup::restored);
        f.w->txt_restore->setText(source);
        f.w->cmd_restore->click();

        QVERIFY(boxes.isEmpty());
        QCOMPARE(restored.count(), 1);
        QCOMPARE(f.file.count(), 8);
        QVERIFY(!store::ContactBook(f.book.cn().database()).findByName("ANNA"));
        QVERIFY(store::ContactBook(f.book.cn().database()).findByName("Pierre Muller"));
        QCOMPARE(QFileInfo(source).size(), before.size()); // read, not changed
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.mdb"});
    }

    // A second pulse, with its own bar and timer, is run while the window's pulse is halfway: 50
    // of 100 ticks. Running the second pulse to its end must not move the window's bar off 50 or
    // stop its timer. The remaining 50 ticks then hide the bar.
    void pulsesOfTwoWindowsRunIndependently()
    {
        Fixture f;
        runPulseToEnd(f.w->pulse, f.w->Timer);
        // The main window's pulse: its own bar and timer, 10 ticks.
        QProgressBar mainBar;
        QTimer mainTimer;
        ui::ProgressPulse mainPulse(&mainBar, &mainTimer);
        mainPulse.prepare(100, 10);
        runPulseToEnd(&mainPulse, &mainTimer);

        QTemporaryDir target;
        f.w->txt_destname->setText(target.filePath("Zendrel.mdb"));
        f.w->cmd_backup->click();
        for (int i = 0; i < 50; ++i)
            f.w->pulse->tick();
        QVERIFY(mainBar.isHidden());
        QVERIFY(!mainTimer.isActive());

        mainPulse.start();
        runPulseToEnd(&mainPulse, &mainTimer);
        QCOMPARE(mainPulse.counter(), 1);
        QVERIFY(f.w->prog_save->isVisible());
        QCOMPARE(f.w->prog_save->value(), 50);
        QVERIFY(f.w->Timer->isActive());
        for (int i = 0; i < 50; ++i)
            f.w->pulse->tick();
        QVERIFY(f.w->prog_save->isHidden());
        QVERIFY(!f.w->Timer->isActive());
    }

    // Command1 closes the window. That stops the timer at once, and the deferred delete destroys
    // both the window and its timer. The open picker survives. Its OK then finds no target, writes
    // nothing, shows no box and just closes.
    void closingUnloadsTheWindowButNotThePicker()
    {
        Fixture f;
        frm_changedir *picker = f.browse(false);
        QTimer *timer = f.w->Timer;
        QSignalSpy stopped(timer, &QObject::destroyed);
        f.w->Command1->click();
        QCOMPARE(timer->isActive(), false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.w.isNull());
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(frm_changedir::current(), picker);
        QVERIFY(picker->isVisible());

        // With the window gone, OK writes nothing and just closes.
        picker->setFolder(f.file.folder());
        picker->cmd_ok->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(frm_changedir::current() == nullptr);
        QVERIFY(boxes.isEmpty());
    }

    void pickerInBackupModeBuildsTheFilePath()
    {
        Fixture f;
        frm_changedir *picker = f.browse(false);
        QVERIFY(picker);
        QCOMPARE(picker->windowTitle(), QString("Change Directories"));
        QVERIFY(picker->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(picker->File1->isHidden());
        QVERIFY(picker->lbl_file->isHidden());
        QVERIFY(picker->txt_destname->text().isEmpty());
        QCOMPARE(picker->folder(), QDir::currentPath());
        QCOMPARE(picker->Drive1->itemData(0).toString(), QDir::rootPath());
        QCOMPARE(picker->focusWidget(), picker->Dir1);
        // `File1` is shown only for this check, because the tab walk skips hidden widgets; it is
        // hidden again straight after.
        picker->File1->show();
        QCOMPARE(tabOrder(picker->Dir1), (QWidgetList{picker->Dir1, picker->Drive1, picker->txt_destname,
                                                      picker->cmd_ok, picker->cmd_cancel, picker->File1}));
        picker->File1->hide();

        // A root ends in its separator already; any other folder gets one.
        picker->setFolder(QDir::rootPath());
        QCOMPARE(picker->txt_destname->text(), native(QDir::rootPath()) + "Zendrel.mdb");
        QTemporaryDir dir;
        picker->setFolder(dir.path());
        QCOMPARE(picker->txt_destname->text(), native(dir.path()) + QDir::separator() + "Zendrel.mdb");

        // Opening a folder in the list is a folder change.
        QVERIFY(QDir(dir.path()).mkdir("Data"));
        auto *folders = qobject_cast<QFileSystemModel *>(picker->Dir1->model());
        // Emitting `activated` directly stands in for a double-click or Enter on the folder entry.
        emit picker->Dir1->activated(folders->index(dir.filePath("Data")));
        QCOMPARE(picker->folder(), dir.filePath("Data"));
        QCOMPARE(picker->txt_destname->text(), native(dir.filePath("Data/Zendrel.mdb")));

        picker->cmd_ok->click();
        QCOMPARE(f.w->txt_destname->text(), native(dir.filePath("Data/Zendrel.mdb")));
        QVERIFY(f.w->txt_restore->text().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(frm_changedir::current() == nullptr);
    }

    void pickerDriveChange()
    {
        Fixture f;
        frm_changedir *picker = f.browse(false);
        QTemporaryDir dir;
        picker->setFolder(dir.path());
        const QString path = picker->txt_destname->text();

        // An entry whose path does not exist is added and selected. The message box follows, the
        // combo keeps showing the bad entry, and the folder and the built path stay as they were.
        picker->Drive1->addItem("/no/such/volume", "/no/such/volume");
        picker->Drive1->setCurrentIndex(picker->Drive1->count() - 1);
        expectBox(ui::BoxKind::Plain, "Zendrel", "Device unavailable");
        QCOMPARE(picker->Drive1->currentText(), QString("/no/such/volume"));
        QCOMPARE(picker->folder(), dir.path());
        QCOMPARE(picker->txt_destname->text(), path);

        // Entry 0 is the file system root, so selecting it succeeds silently and builds the root's
        // file path.
        picker->Drive1->setCurrentIndex(0);
        QVERIFY(boxes.isEmpty());
        QCOMPARE(picker->folder(), QDir::rootPath());
        QCOMPARE(picker->txt_destname->text(), native(QDir::rootPath()) + "Zendrel.mdb");
    }

    void pickerInRestoreModeTakesTheClickedFileWhole()
    {
        Fixture f;
        QTemporaryDir dir;
        // The folder name is long enough that the full path of the picked file passes 55
        // characters. The final check confirms that OK hands that path over without shortening it.
        const QString folder = dir.filePath("a folder whose name makes the path longer than fifty-five characters");
        QVERIFY(QDir().mkpath(folder));
        writeFile(folder + "/Old.mdb", "");
        writeFile(folder + "/other.MDB", "");
        writeFile(folder + "/notes.txt", "");
        f.w->txt_destname->setText("kept");

        frm_changedir *picker = f.browse(true);
        QVERIFY(picker->File1->isVisible());
        QVERIFY(picker->lbl_file->isVisible());
        picker->setFolder(folder);
        QVERIFY(picker->txt_destname->text().isEmpty()); // folder changes leave the path box alone

        auto *files = qobject_cast<QFileSystemModel *>(picker->File1->model());
        // The file model loads asynchronously, hence `QTRY_`. The row count is 2, because both
        // `.mdb` and `.MDB` match the filter and the `.txt` file does not.
        QTRY_COMPARE(files->rowCount(picker->File1->rootIndex()), 2);
        const QModelIndex other = files->index(folder + "/other.MDB");
        QCOMPARE(other.parent(), picker->File1->rootIndex());
        QTRY_VERIFY(!picker->File1->visualRect(other).isEmpty());
        QTest::mouseClick(picker->File1->viewport(), Qt::LeftButton, {}, picker->File1->visualRect(other).center());
        QCOMPARE(picker->txt_destname->text(), native(folder + "/other.MDB"));

        picker->cmd_ok->click();
        QCOMPARE(f.w->txt_restore->text(), native(folder + "/other.MDB"));
        QVERIFY(f.w->txt_restore->text().size() > 55);
        // In restore mode, OK fills only the restore box; the destination's "kept" text is
        // untouched.
        QCOMPARE(f.w->txt_destname->text(), QString("kept"));
    }

    void pickerOkWithAnEmptyPathStaysOpen()
    {
        Fixture f;
        frm_changedir *picker = f.browse(true);
        picker->cmd_ok->click();
        expectBox(ui::BoxKind::Information, "information", "select the Destination Path");
        // Deferred deletes are flushed before checking, so a picker that had queued its own
        // deletion would already be gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(frm_changedir::current(), picker);
        QVERIFY(picker->isVisible());
        QVERIFY(f.w->txt_restore->text().isEmpty());
    }

    void browseAndRestoreSwitchTheOpenPicker()
    {
        Fixture f;
        // With the box empty and no picker open, Restore only shows its message and opens no
        // picker.
        f.w->cmd_restore->click(); // with no picker open, none is made
        boxes.clear();
        QVERIFY(frm_changedir::current() == nullptr);

        frm_changedir *picker = f.browse(false);
        QCOMPARE(f.browse(true), picker);
        QVERIFY(!picker->File1->isHidden());
        QVERIFY(!picker->lbl_file->isHidden());
        QCOMPARE(f.browse(false), picker);
        QVERIFY(picker->File1->isHidden());

        // Restore shows the file list only, and OK then fills the source box.
        f.w->cmd_restore->click();
        expectBox(ui::BoxKind::Information, "Information", "Select Restore File");
        QVERIFY(!picker->File1->isHidden());
        QVERIFY(picker->lbl_file->isHidden());
        picker->txt_destname->setText("/some/Backup.mdb");
        picker->cmd_ok->click();
        QCOMPARE(f.w->txt_restore->text(), QString("/some/Backup.mdb"));
        QVERIFY(f.w->txt_destname->text().isEmpty());
    }

    void pickerCancel_data()
    {
        QTest::addColumn<bool>("restoreMode");
        QTest::addColumn<QString>("destinationAfter");
        QTest::newRow("backup mode empties the destination") << false << "";
        QTest::newRow("restore mode leaves it") << true << "/dest/Zendrel.mdb";
    }
    // Cancel in backup mode clears the window's destination box, while Cancel in restore mode
    // leaves it alone. The restore box keeps its text in both modes. In every case, the picker's
    // own typed path goes nowhere.
    void pickerCancel()
    {
        QFETCH(bool, restoreMode);
        QFETCH(QString, destinationAfter);
        Fixture f;
        f.w->txt_destname->setText("/dest/Zendrel.mdb");
        f.w->txt_restore->setText("/src/Zendrel.mdb");
        frm_changedir *picker = f.browse(restoreMode);
        picker->txt_destname->setText("/elsewhere/Zendrel.mdb");
        picker->cmd_cancel->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(frm_changedir::current() == nullptr);
        QCOMPARE(f.w->txt_destname->text(), destinationAfter);
        QCOMPARE(f.w->txt_restore->text(), QString("/src/Zendrel.mdb"));
        QVERIFY(boxes.isEmpty());
    }
};

// Creates the application object tests like these need for their widgets, then runs every private
// slot above.
QTEST_MAIN(TestBackup)
#include "test_backup.moc"
