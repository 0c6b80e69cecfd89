// Faults of the machine rather than of the program: a full disk and an
// address book that may not be written. Each write is refused with a message
// that says what went wrong and what was kept; the book stays whole and as
// it was, and no partial file is left behind.
#include "main_window/tests/window_fixture.h"

#include "backup/frm_backup.h"
#include "main_window/contact_list_model.h"
#include "store/contact_book.h"
#include "store/sqlite.h"

#include <QApplication>
#include <QScopeGuard>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// A disk of its own: a small tmpfs, mounted in a mount namespace of the test
// process alone, that holds the temporary folder. Set up before any thread
// starts; `why` says what stood in the way when it could not be.
struct SmallDisk {
    QByteArray folder;
    QString why;

    bool ready() const { return why.isEmpty(); }

    static bool writeFile(const char *path, const QByteArray &text)
    {
        FILE *f = std::fopen(path, "w");
        if (!f)
            return false;
        const bool ok = std::fwrite(text.constData(), 1, size_t(text.size()), f) == size_t(text.size());
        return std::fclose(f) == 0 && ok;
    }

    static QString lastError() { return QString::fromLocal8Bit(std::strerror(errno)); }

    // As root, a mount namespace; otherwise (or where that is refused) a user
    // namespace in which this user is root over its own mounts. Gives what
    // refused them, or nothing.
    static QString unshareMounts()
    {
        if (::unshare(CLONE_NEWNS) == 0)
            return {};
        const QString refused = lastError();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return QStringLiteral("neither a mount namespace (%1) nor a user namespace (%2) may be made")
                .arg(refused, lastError());
        const QByteArray uid = QByteArray::number(::geteuid()), gid = QByteArray::number(::getegid());
        if (!writeFile("/proc/self/setgroups", "deny") || !writeFile("/proc/self/uid_map", uid + ' ' + uid + " 1") ||
            !writeFile("/proc/self/gid_map", gid + ' ' + gid + " 1"))
            return QStringLiteral("the user namespace's ids cannot be mapped (%1)").arg(lastError());
        return {};
    }

    void mount()
    {
        folder = QFile::encodeName(QDir::tempPath()) + "/zendrel-small-disk-XXXXXX";
        if (!::mkdtemp(folder.data())) {
            why = QStringLiteral("no folder for the small disk (%1)").arg(lastError());
            return;
        }
        why = unshareMounts();
        // Private, so the mount is seen by this process alone.
        if (why.isEmpty() && (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                              ::mount("zendrel", folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=32m,mode=0700") != 0))
            why = QStringLiteral("a tmpfs may not be mounted (%1)").arg(lastError());
        if (!why.isEmpty()) {
            why = QStringLiteral("no small disk: ") + why;
            ::rmdir(folder.constData());
            return;
        }
        qputenv("TMPDIR", folder);
    }

    ~SmallDisk()
    {
        if (ready()) {
            ::umount2(folder.constData(), MNT_DETACH);
            ::rmdir(folder.constData());
        }
    }
};

SmallDisk &smallDisk()
{
    static SmallDisk disk;
    return disk;
}

// How the disk is made full: the small disk filled to its last byte (the
// system says "No space left on device"), or a file size limit of nothing
// (every write of a file fails, "File too large").
enum class Method { smallDisk, sizeLimit };

class NoRoom {
public:
    explicit NoRoom(Method method) : method_(method)
    {
        if (method_ == Method::sizeLimit) {
            ::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &before_);
            const rlimit none{0, before_.rlim_max};
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &none) == 0);
            return;
        }
        QFile filler(filler_);
        QVERIFY(filler.open(QIODevice::WriteOnly));
        // Large pieces, then pages, until not one more fits.
        for (const qsizetype piece : {qsizetype(1) << 20, qsizetype(4096), qsizetype(1)}) {
            const QByteArray bytes(piece, 'f');
            while (filler.write(bytes) == piece && filler.flush()) {
            }
            filler.unsetError();
        }
        struct statvfs disk {};
        QVERIFY(::statvfs(QFile::encodeName(filler_).constData(), &disk) == 0);
        QCOMPARE(disk.f_bavail, fsblkcnt_t(0));
    }
    ~NoRoom() { free(); }
    void free()
    {
        if (method_ == Method::sizeLimit)
            ::setrlimit(RLIMIT_FSIZE, &before_);
        else
            QFile::remove(filler_);
    }

private:
    Method method_;
    QString filler_ = QFile::decodeName(smallDisk().folder) + QStringLiteral("/filler");
    rlimit before_{};
};

// Without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH the super-user, and the
// owner of the small disk's user namespace, meet file permissions as anyone
// does; the capabilities stay permitted and come back at the end. They are
// the calling thread's own: SQLite writes on this one.
class NoOverride {
public:
    NoOverride() : ok_(set(false)) {}
    ~NoOverride() { set(true); }
    bool ok() const { return ok_; }

private:
    static bool set(bool on)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            return false;
        const uint32_t bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        data[0].effective = on ? data[0].effective | (data[0].permitted & bits) : data[0].effective & ~bits;
        return ::syscall(SYS_capset, &header, data) == 0;
    }
    bool ok_;
};

QString integrity(const QString &path)
{
    const store::Database db(path.toStdString(), store::Database::Mode::ReadOnly);
    store::Statement check(db, "pragma integrity_check");
    check.step();
    return QString::fromUtf8(check.text(0).data(), qsizetype(check.text(0).size()));
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The texts of the boxes shown, one a line, for a failure's message.
QString shown(const std::vector<ui::BoxRequest> &boxes)
{
    QStringList texts;
    for (const ui::BoxRequest &box : boxes)
        texts << box.text;
    return texts.join(QLatin1String("\n---\n"));
}

// A main window over ANNA and BOB, a backup made earlier in a folder of its
// own and a book to restore; all of them on the small disk when there is one.
struct FaultFixture : WindowFixture {
    QTemporaryDir elsewhere;
    QString oldBackup = elsewhere.filePath("Zendrel.mdb");
    testing::TestBook source{QStringLiteral("Backup.mdb")};
    QStringList rows, inFolder, inElsewhere;

    FaultFixture()
    {
        book.addNamed(QStringList{"ANNA", "BOB"});
        source.addNamed("EVE");
        QFile::copy(source.path(), oldBackup);
    }
    // Start-up opens the book and says nothing.
    bool openAndNote()
    {
        rows = book.dump();
        inFolder = entries(book.folder());
        inElsewhere = entries(elsewhere.path());
        return open() && boxes.empty();
    }
    void selectRow(int row) { LV_Appoint->setCurrentIndex(window->listModel()->index(row, 0)); }
    frm_backup *backupWindow()
    {
        Backup->click();
        return window->backupWindow();
    }
    // The book as it was, whole, the list showing it, and no file left over.
    void verifyUnchanged()
    {
        QCOMPARE(integrity(book.path()), QString("ok"));
        QCOMPARE(book.dump(), rows);
        QCOMPARE(window->listModel()->rowCount(), rows.size());
        QCOMPARE(entries(book.folder()), inFolder);
        QCOMPARE(entries(elsewhere.path()), inElsewhere);
        QCOMPARE(bytesOf(oldBackup), bytesOf(source.path()));
    }
};

// Runs one write of the window as a user starts it; gives what it should
// have said on failure, past the reason.
QString attempt(FaultFixture &f, const QString &operation)
{
    if (operation == "save new") {
        f.Cmb_Patie_Name->setEditText("CARL");
        f.City->setText("Oslo");
        f.Cmd_Psave->click();
        return "The entry panel keeps what you typed.";
    }
    if (operation == "save changed") {
        f.w().load_contact("ANNA");
        f.City->setText("Bergen");
        f.Cmd_Psave->click();
        return "The entry panel keeps what you typed.";
    }
    if (operation == "delete") {
        f.selectRow(0);
        f.w().delete_fun();
        return "The contact was not deleted";
    }
    frm_backup *b = f.backupWindow();
    if (operation == "backup") {
        b->txt_destname->setText(f.oldBackup);
        b->cmd_backup->click();
        return "No backup was made. The address book and any file already at that place are unchanged.";
    }
    b->txt_restore->setText(f.source.path());
    b->cmd_restore->click();
    return "Nothing was restored. The address book is unchanged.";
}

const char *const kOperations[] = {"save new", "save changed", "delete", "backup", "restore"};

} // namespace

class TestFaults : public QObject {
    Q_OBJECT

private slots:
    void aFullDiskChangesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<Method>("method");
        QTest::addColumn<QString>("reason");
        for (const char *operation : kOperations) {
            QTest::addRow("%s, small disk", operation) << operation << Method::smallDisk << "full";
            QTest::addRow("%s, size limit", operation) << operation << Method::sizeLimit << "I/O error";
        }
    }
    void aFullDiskChangesNothing()
    {
        QFETCH(QString, operation);
        QFETCH(Method, method);
        QFETCH(QString, reason);
        if (method == Method::smallDisk && !smallDisk().ready())
            QSKIP(qPrintable(smallDisk().why + QStringLiteral("; the size limit rows cover it")));
        FaultFixture f;
        QVERIFY(f.openAndNote());
        {
            NoRoom full(method);
            const QString kept = attempt(f, operation);
            QVERIFY2(!f.boxes.empty() && f.boxes.back().kind == ui::BoxKind::Plain, qPrintable(shown(f.boxes)));
            const QString text = f.boxes.back().text;
            QVERIFY2(text.contains(reason) && text.contains(kept), qPrintable(shown(f.boxes)));
            qInfo("%s", qPrintable(text));
            full.free();
            f.verifyUnchanged();
        }
        // With room again the same step works: nothing was left half done.
        f.boxes.clear();
        if (operation.startsWith("save")) {
            f.Cmd_Psave->click(); // the panel kept what was typed
        } else if (operation == "delete") {
            f.selectRow(0);
            f.w().delete_fun();
        }
        else if (operation == "backup")
            f.window->backupWindow()->cmd_backup->click();
        else if (operation == "restore")
            attempt(f, operation);
        QVERIFY2(std::none_of(f.boxes.begin(), f.boxes.end(), [](const ui::BoxRequest &b) { return b.kind == ui::BoxKind::Plain; }),
                 qPrintable(shown(f.boxes)));
        QCOMPARE(integrity(f.book.path()), QString("ok"));
        if (operation == "backup")
            QCOMPARE(testing::dumpFile(f.oldBackup), f.rows);
        else
            QVERIFY(f.book.dump() != f.rows);
    }

    void aFullDiskRefusesABulkImportWhole_data()
    {
        QTest::addColumn<Method>("method");
        QTest::newRow("small disk") << Method::smallDisk;
        QTest::newRow("size limit") << Method::sizeLimit;
    }
    void aFullDiskRefusesABulkImportWhole()
    {
        QFETCH(Method, method);
        if (method == Method::smallDisk && !smallDisk().ready())
            QSKIP(qPrintable(smallDisk().why + QStringLiteral("; the size limit row covers it")));
        FaultFixture f;
        QVERIFY(f.openAndNote());
        std::vector<store::Contact> many(2000);
        for (size_t i = 0; i < many.size(); ++i) {
            many[i][store::Field::name] = QStringLiteral("IMPORTED %1").arg(i);
            many[i][store::Field::addlInfo] = QString(1000, QChar('a' + int(i % 26)));
        }
        NoRoom full(method);
        try {
            f.w().book().saveAll(many);
            QFAIL("a bulk import on a full disk was reported saved");
        } catch (const store::StoreError &e) {
            QVERIFY2(QString(e.what()).contains(method == Method::smallDisk ? "full" : "I/O error"), e.what());
        }
        full.free();
        f.verifyUnchanged();
        QCOMPARE(f.w().book().saveAll(many).size(), many.size());
    }

    // A book the user may read but not write: the file's mode or its folder's.
    void aReadOnlyBookIsShownAndKeptAsItIs_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("older"); // a book whose name index start-up would replace
        QTest::newRow("file 0444") << false << false;
        QTest::newRow("folder 0555") << true << false;
        QTest::newRow("older book, file 0444") << false << true;
    }
    void aReadOnlyBookIsShownAndKeptAsItIs()
    {
        QFETCH(bool, folder);
        QFETCH(bool, older);
        FaultFixture f;
        if (older) {
            const testing::TestBook made(QStringLiteral("Zendrel.mdb"), testing::TestBook::Index::Older);
            made.addNamed(QStringList{"ANNA", "BOB"});
            QVERIFY(QFile::remove(f.book.path()) && QFile::copy(made.path(), f.book.path()));
        }
        const QString locked = folder ? f.book.folder() : f.book.path();
        const auto readable = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
        const auto enterable = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
        const QFile::Permissions was = QFile::permissions(locked);
        QVERIFY(QFile::setPermissions(locked, folder ? readable | enterable : readable));
        const auto unlock = qScopeGuard([&] { QFile::setPermissions(locked, was); });
        NoOverride bound;
        QVERIFY2(bound.ok(), "the capabilities that override file permissions could not be dropped");

        // Start-up shows every contact and says nothing: reading is allowed.
        QVERIFY2(f.openAndNote(), qPrintable(shown(f.boxes)));
        QCOMPARE(f.w().listModel()->rowCount(), 2);
        for (const char *operation : kOperations) {
            if (QByteArray(operation) == "backup")
                continue; // it only reads the book
            f.boxes.clear();
            const QString kept = attempt(f, operation);
            QVERIFY2(!f.boxes.empty() && f.boxes.back().kind == ui::BoxKind::Plain, operation);
            const QString text = f.boxes.back().text;
            QVERIFY2(text.contains(kept), qPrintable(shown(f.boxes)));
            f.verifyUnchanged();
            qInfo("%s: %s", operation, qPrintable(shown(f.boxes)));
        }
    }
};

int main(int argc, char **argv)
{
    smallDisk().mount(); // before the first thread, which a namespace does not allow
    QApplication app(argc, argv);
    TestFaults test;
    if (!smallDisk().ready())
        qInfo("%s", qPrintable(smallDisk().why));
    return QTest::qExec(&test, argc, argv);
}

#include "test_faults.moc"
