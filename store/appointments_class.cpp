#include "store/appointments_class.h"

#include "store/contact_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

namespace store {

QString databaseFile(const QString &folder)
{
    // Also on a case-sensitive file system, any letter case names the file;
    // the exact spelling wins where several exist.
    QDir dir(folder);
    QString found = kDatabaseFileName;
    const QStringList all = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : all) {
        if (name == QLatin1String(kDatabaseFileName))
            return dir.filePath(name);
        if (name.compare(QLatin1String(kDatabaseFileName), Qt::CaseInsensitive) == 0)
            found = name;
    }
    return dir.filePath(found);
}

QString installedTemplate(const QString &programFolder)
{
    return QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(ZENDREL_TEMPLATE_FROM_PROGRAM)));
}

BookPlace bookPlace(const QString &programFolder)
{
    const QString installed = installedTemplate(programFolder);
    const bool hasTemplate = QFileInfo(installed).isFile();
    // With a template installed, a writable folder (root's /usr/bin, or an
    // installation into a folder of one's own) still leaves each user a book
    // of their own.
    if (QFileInfo::exists(databaseFile(programFolder)) || (QFileInfo(programFolder).isWritable() && !hasTemplate))
        return {programFolder, {}};
    return {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), hasTemplate ? installed : QString()};
}

QString BookPlace::prepare() const
{
    const QString book = file();
    if (templateFile.isEmpty() || QFileInfo::exists(book))
        return book;
    if (!QDir().mkpath(folder))
        throw StoreError(-1, QCoreApplication::translate("store", "The folder could not be made.").toStdString());
    // QFile::copy writes a temporary file and renames it: a start cut off
    // leaves no half book, and of two first starts at once one copy stays.
    QFile source(templateFile);
    if (!source.copy(book) && !QFileInfo::exists(book))
        throw StoreError(-1, QCoreApplication::translate("store", "The empty address book %1 could not be copied here: %2")
                                 .arg(QDir::toNativeSeparators(templateFile), source.errorString())
                                 .toStdString());
    // The installed template is the system's; the copy is the user's to write.
    QFile::setPermissions(book, QFile::permissions(book) | QFile::WriteOwner);
    return book;
}

AppointmentsClass::AppointmentsClass(const QString &programFolder) : place_(bookPlace(programFolder)) {}

Connection &AppointmentsClass::cn()
{
    if (!cn_)
        cn_ = std::make_unique<Connection>();
    return *cn_;
}

void openBook(Connection &cn, const QString &path)
{
    if (cn.State() == adStateOpen)
        cn.Close();
    try {
        // A pipe or a device of that name would keep the start-up waiting.
        const QFileInfo file(path);
        if (!file.exists())
            throw StoreError(-1, QCoreApplication::translate("store", "The file does not exist.").toStdString());
        if (!file.isFile())
            throw StoreError(-1, QCoreApplication::translate("store", "It is not an ordinary file.").toStdString());
        cn.Open(path.toStdString());
        if (auto problem = contacts::checkShape(cn.database()))
            throw StoreError(-1, problem->toStdString());
        // One file at rest: the rollback journal, every write synced.
        cn.database().exec("pragma journal_mode = delete; pragma synchronous = full");
        try {
            contacts::makePlain(cn.database());
        } catch (const StoreError &e) {
            // A book that may not be written keeps its older name index: it
            // is read through the collation every connection registers.
            if ((e.code() & 0xFF) != SQLITE_READONLY)
                throw;
        }
    } catch (const StoreError &) {
        cn.Close();
        throw;
    }
}

int AppointmentsClass::Conopen()
{
    lastErrorText_.clear();
    try {
        openBook(cn(), place_.prepare());
    } catch (const StoreError &e) {
        lastErrorText_ = QString::fromStdString(e.what());
        return kGeneralFailure;
    }
    return 0;
}

} // namespace store
