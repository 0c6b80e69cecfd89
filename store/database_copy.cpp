#include "store/database_copy.h"

#include "store/contact_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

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

// Marks the name of a backup still being written; one left by a backup that
// was cut off is removed by the next backup into that folder.
constexpr char kPartialMark[] = ".zendrel-partial-";

void removeLeftovers(const QDir &folder)
{
    const QStringList leftovers = folder.entryList({QStringLiteral("*") + QLatin1String(kPartialMark) + QStringLiteral("*")},
                                                   QDir::Files | QDir::Hidden);
    for (const QString &name : leftovers)
        QFile::remove(folder.filePath(name));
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
// StoreError with a text that says what is wrong with it.
Database openSource(const QString &source)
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
    } catch (const StoreError &e) {
        if ((e.code() & 0xFF) == SQLITE_NOTADB)
            fail(QStringLiteral("%1 is not an address book: it is not a database file.").arg(shown(source)), e.code());
        fail(QStringLiteral("%1 cannot be read: %2.").arg(shown(source), QString::fromStdString(e.what())), e.code());
    }
    if (auto problem = contacts::checkShape(*db))
        fail(QStringLiteral("%1 is not a Zendrel address book. %2").arg(shown(source), *problem));
    if (auto problem = contacts::checkWritable(*db))
        fail(QStringLiteral("%1 cannot be used as the address book. %2").arg(shown(source), *problem));
    // A damaged file would be copied page by page, damage and all.
    Statement check(*db, "pragma quick_check(1)");
    if (check.step() && check.text(0) != "ok")
        fail(QStringLiteral("%1 is damaged: %2").arg(shown(source), QString::fromUtf8(check.text(0).data(), qsizetype(check.text(0).size()))),
             SQLITE_CORRUPT);
    return std::move(*db);
}

} // namespace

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
    QTemporaryFile partial(folder.filePath(target.fileName() + QLatin1String(kPartialMark) + QStringLiteral("XXXXXX")));
    if (!partial.open())
        fail(QCoreApplication::translate("store", "There is no permission to write in the folder %1 (%2).")
                 .arg(shown(folder.path()), partial.errorString()),
             SQLITE_PERM);
    // SQLite opens the file itself; a second open handle would undo its locks.
    partial.close();
    try {
        Database copy(partial.fileName().toStdString(), Database::Mode::ReadWrite);
        // The temporary file needs no journal: it is renamed only when whole.
        copy.exec("pragma journal_mode = off; pragma synchronous = full");
        copyDatabase(live, copy);
    } catch (const StoreError &e) {
        fail(writeFailure(e, destination), e.code());
    }
    // A temporary file is private to its owner; the backup gets the rights
    // of the file it replaces, or those of an ordinary new file.
    QFile::setPermissions(partial.fileName(),
                          target.exists() ? target.permissions()
                                          : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                                | QFile::ReadGroup | QFile::ReadOther);
    std::error_code error;
    std::filesystem::rename(fsPath(partial.fileName()), fsPath(destination), error);
    if (error)
        fail(QCoreApplication::translate("store", "The backup could not replace %1: %2.")
                 .arg(shown(destination), QString::fromStdString(error.message())));
    partial.setAutoRemove(false);
    syncFolder(folder.path());
}

std::optional<QString> checkRestoreSource(const QString &source)
{
    try {
        openSource(source);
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
    const Database from = openSource(source);
    try {
        copyDatabase(from, live);
        // The copy takes the source's journal mode with its first page; the
        // book keeps its own single file with a rollback journal.
        live.exec("pragma journal_mode = delete");
        contacts::makePlain(live);
    } catch (const StoreError &e) {
        fail(QCoreApplication::translate("store", "The address book could not be replaced: %1.")
                 .arg(QString::fromStdString(e.what())),
             e.code());
    }
}

} // namespace store
