#include "store/appointments_class.h"

#include "store/contact_table.h"

#include <QDir>
#include <QFileInfo>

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

AppointmentsClass::AppointmentsClass(QString programFolder) : folder_(std::move(programFolder)) {}

Connection &AppointmentsClass::cn()
{
    if (!cn_)
        cn_ = std::make_unique<Connection>();
    return *cn_;
}

QString AppointmentsClass::databasePath() const { return databaseFile(folder_); }

void openBook(Connection &cn, const QString &path)
{
    if (cn.State() == adStateOpen)
        cn.Close();
    try {
        // A pipe or a device of that name would keep the start-up waiting.
        const QFileInfo file(path);
        if (!file.exists())
            throw StoreError(-1, "The file does not exist.");
        if (!file.isFile())
            throw StoreError(-1, "It is not an ordinary file.");
        cn.Open(path.toStdString());
        if (auto problem = contacts::checkShape(cn.database()))
            throw StoreError(-1, problem->toStdString());
        // One file at rest: the rollback journal, every write synced.
        cn.database().exec("pragma journal_mode = delete; pragma synchronous = full");
        contacts::makePlain(cn.database());
    } catch (const StoreError &) {
        cn.Close();
        throw;
    }
}

int AppointmentsClass::Conopen()
{
    lastErrorText_.clear();
    try {
        openBook(cn(), databasePath());
    } catch (const StoreError &e) {
        lastErrorText_ = QString::fromStdString(e.what());
        return kGeneralFailure;
    }
    return 0;
}

} // namespace store
