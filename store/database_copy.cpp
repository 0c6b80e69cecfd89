#include "store/database_copy.h"

#include "store/contact_table.h"
#include "store/rescue.h"
#include "store/schema_sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <system_error>

namespace store {
namespace {

[[noreturn]] void fail(const QString &reason, int code = SQLITE_ERROR)
{
    throw StoreError(code, reason.toStdString());
}

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

// Marks the name of a backup, or of the contacts of a restore, still being
// written; one left by a copy that was cut off is removed by the next copy
// into that folder.
constexpr char kPartialMark[] = ".zendrel-partial-";

void removeLeftovers(const QDir &folder)
{
    const QStringList leftovers = folder.entryList({QStringLiteral("*") + QLatin1String(kPartialMark) + QStringLiteral("*")},
                                                   QDir::Files | QDir::Hidden);
    for (const QString &name : leftovers)
        QFile::remove(folder.filePath(name));
}

// What tells that a file was written: a source that changes between two
// looks was being written while it was read.
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};
    bool operator==(const Stamp &o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

Stamp stampOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// The new name is on disk too, so a power cut cannot take the backup back.
void syncFolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool sameFile(const QString &a, const std::string &b)
{
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() && first == QFileInfo(QString::fromStdString(b)).canonicalFilePath();
}

// SQLite's own words name the failure; these say it in terms of the file.
QString writeFailure(const StoreError &e, const QString &destination)
{
    switch (e.code() & 0xFF) {
    case SQLITE_FULL:
        return QCoreApplication::translate("store", "The disk is full: the backup %1 could not be written.")
            .arg(shown(destination));
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return QCoreApplication::translate("store", "There is no permission to write the backup %1 (%2).")
            .arg(shown(destination), QString::fromStdString(e.what()));
    default:
        return QCoreApplication::translate("store", "The backup %1 could not be written: %2.")
            .arg(shown(destination), QString::fromStdString(e.what()));
    }
}

// Opens a restore source and makes sure it is a whole address book; throws
// StoreError with a text that says what is wrong with it. Everything read
// through the connection afterwards comes from one snapshot of the file: a
// read transaction is open on it, and `stamp` tells the file as it began.
Database openSource(const QString &source, Stamp &stamp)
{
    const QFileInfo info(source);
    if (!info.exists())
        fail(QCoreApplication::translate("store", "The file %1 does not exist.").arg(shown(source)));
    if (info.isDir())
        fail(QStringLiteral("%1 is a folder, not a file.").arg(shown(source)));
    // A pipe or a device would keep the window waiting for ever.
    if (!info.isFile())
        fail(QStringLiteral("%1 is not an ordinary file.").arg(shown(source)));
    std::optional<Database> db;
    try {
        db.emplace(source.toStdString(), Database::Mode::ReadOnly);
        // Another connection writes no more to the file until it ends (in
        // its journal or log only), so a change seen after means another
        // kind of writer.
        db->exec("begin; select count(*) from sqlite_schema");
        stamp = stampOf(source);
    } catch (const StoreError &e) {
        if ((e.code() & 0xFF) == SQLITE_NOTADB)
            fail(QStringLiteral("%1 is not an address book: it is not a database file.").arg(shown(source)), e.code());
        fail(QStringLiteral("%1 cannot be read: %2.").arg(shown(source), QString::fromStdString(e.what())), e.code());
    }
    if (auto problem = contacts::checkShape(*db))
        fail(QStringLiteral("%1 is not a Zendrel address book. %2").arg(shown(source), *problem));
    // A damaged file would give fewer contacts than it holds.
    Statement check(*db, "pragma quick_check(1)");
    if (check.step() && check.text(0) != "ok")
        fail(QStringLiteral("%1 is damaged: %2").arg(shown(source), QString::fromUtf8(check.text(0).data(), qsizetype(check.text(0).size()))),
             SQLITE_CORRUPT);
    return std::move(*db);
}

// The permission bits of the open book's file: a copy of it gets no more.
unsigned permissionsOf(const Database &book)
{
    struct stat st {};
    if (::stat(book.path().c_str(), &st) != 0)
        return S_IRUSR | S_IWUSR;
    return unsigned(st.st_mode & 0777);
}

[[noreturn]] void failChanged(const QString &source)
{
    fail(QCoreApplication::translate("store", "%1 changed while it was read: another program is still writing it. "
                                              "Try again once it is complete.")
             .arg(shown(source)),
         SQLITE_BUSY);
}

} // namespace

NewFile::NewFile(const QString &stem, unsigned mode)
{
    const mode_t allowed = mode_t(mode & 0777) | S_IRUSR | S_IWUSR;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = stem + QString::number(QRandomGenerator::global()->generate(), 36);
        // The mode is given at creation, so the file is never more open,
        // not even for a moment.
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, allowed);
        if (fd >= 0) {
            ::close(fd);
            path_ = name;
            return;
        }
        if (errno != EEXIST)
            break;
    }
    const int error = errno;
    fail(QCoreApplication::translate("store", "There is no permission to write in the folder %1 (%2).")
             .arg(shown(QFileInfo(stem).absolutePath()), QString::fromLocal8Bit(std::strerror(error))),
         SQLITE_PERM);
}

NewFile::~NewFile()
{
    if (!kept_)
        QFile::remove(path_);
}

NewBook::NewBook(const Database &live)
    : file_(QString::fromStdString(live.path()) + QLatin1String(kPartialMark), S_IRUSR | S_IWUSR)
{
    try {
        db_.emplace(file_.path().toStdString(), Database::Mode::ReadWrite);
        // Page for page into the open connection, which keeps its encoding
        // for its life: the contacts are converted into it as they are written.
        std::string encoding;
        {
            Statement liveEncoding(live, "pragma encoding");
            liveEncoding.step();
            encoding = liveEncoding.text(0);
        }
        // A scratch file: whole or removed, it needs no journal.
        db_->exec(("pragma encoding = '" + encoding + "'; pragma journal_mode = off; pragma synchronous = off").c_str());
        db_->exec(kSchemaSql);
    } catch (const StoreError &e) {
        fail(QCoreApplication::translate("store", "No new book could be made beside the address book: %1.")
                 .arg(QString::fromStdString(e.what())),
             e.code());
    }
}

void NewBook::putInPlace(Database &live)
{
    {
        Statement check(*db_, "pragma integrity_check(1)");
        if (check.step() && check.text(0) != "ok")
            fail(QCoreApplication::translate("store", "The contacts to restore did not pass the check of the whole "
                                                      "file: %1")
                     .arg(QString::fromUtf8(check.text(0).data(), qsizetype(check.text(0).size()))),
                 SQLITE_CORRUPT);
    }
    try {
        // One transaction: a failure rolls it back, a crash leaves a journal
        // that the next opening rolls back.
        copyDatabase(*db_, live);
    } catch (const StoreError &e) {
        fail(QCoreApplication::translate("store", "The address book could not be replaced: %1.")
                 .arg(QString::fromStdString(e.what())),
             e.code());
    }
}

void backupDatabase(const Database &live, const QString &destination)
{
    const QFileInfo target(destination);
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        fail(QCoreApplication::translate("store", "The folder %1 does not exist.").arg(shown(folder.path())));
    if (target.isDir())
        fail(QStringLiteral("%1 is a folder, not a file.").arg(shown(destination)));
    if (sameFile(destination, live.path()))
        fail(QStringLiteral("%1 is the address book in use; a backup must go to another file.").arg(shown(destination)));

    removeLeftovers(folder);
    // No more open than the book, nor than the file it replaces.
    unsigned mode = permissionsOf(live);
    struct stat replaced {};
    if (::stat(QFile::encodeName(destination).constData(), &replaced) == 0)
        mode &= unsigned(replaced.st_mode);
    NewFile partial(folder.filePath(target.fileName() + QLatin1String(kPartialMark)), mode);
    try {
        Database copy(partial.path().toStdString(), Database::Mode::ReadWrite);
        // The temporary file needs no journal: it is renamed only when whole.
        copy.exec("pragma journal_mode = off; pragma synchronous = full");
        copyDatabase(live, copy);
    } catch (const StoreError &e) {
        fail(writeFailure(e, destination), e.code());
    }
    std::error_code error;
    std::filesystem::rename(fsPath(partial.path()), fsPath(destination), error);
    if (error)
        fail(QCoreApplication::translate("store", "The backup could not replace %1: %2.")
                 .arg(shown(destination), QString::fromStdString(error.message())));
    partial.keep();
    syncFolder(folder.path());
}

std::optional<QString> checkRestoreSource(const QString &source)
{
    try {
        Stamp stamp;
        openSource(source, stamp);
    } catch (const StoreError &e) {
        return QString::fromStdString(e.what());
    }
    return std::nullopt;
}

void restoreDatabase(Database &live, const QString &source)
{
    // Copying the file onto itself would wait for its own lock.
    if (sameFile(source, live.path()))
        fail(QStringLiteral("%1 is the address book in use; choose a backup to restore from.").arg(shown(source)));
    Stamp before;
    std::optional<NewBook> book;
    try {
        const Database from = openSource(source, before);
        removeLeftovers(QFileInfo(QString::fromStdString(live.path())).absoluteDir());
        book.emplace(live);
        // The rows as SQLite holds them: a value the source's column type
        // made a number is written as the text of that number.
        if (rescueContacts(from, book->database()).gaps)
            fail(QStringLiteral("%1 is damaged: some of its contacts cannot be read.").arg(shown(source)), SQLITE_CORRUPT);
        if (stampOf(source) != before)
            failChanged(source);
    } catch (const StoreError &) {
        // What was read of a file being written says nothing about it.
        if (before != Stamp{} && stampOf(source) != before)
            failChanged(source);
        throw;
    }
    book->putInPlace(live);
}

} // namespace store
