// Any bytes as a restore source: the check accepts or refuses them with a
// reason, and what it accepts restores into an open book that the window
// then lists, sorts, searches and offers as name choices, without crashing,
// hanging or leaking.
#include "fuzz/input_file.h"
#include "fuzz/live_reads.h"
#include "store/appointments_class.h"
#include "store/contact_book.h"
#include "store/create_database.h"
#include "store/database_copy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

QString schema()
{
    QFile file(QStringLiteral(ZENDREL_SCHEMA_FILE));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the schema");
    return QString::fromUtf8(file.readAll());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTemporaryDir folder;
    static store::AppointmentsClass *live = [] {
        const QString path = QDir(folder.path()).filePath(QStringLiteral("Zendrel.mdb"));
        store::createDatabase(path.toStdString(), schema().toStdString());
        static store::AppointmentsClass book(folder.path());
        if (book.Conopen() != 0)
            qFatal("cannot open %s: %s", qPrintable(path), qPrintable(book.lastErrorText()));
        return &book;
    }();
    const QString source = QDir(folder.path()).filePath(QStringLiteral("Backup.mdb"));
    writeInput(source, data, size);
    if (const std::optional<QString> problem = store::checkRestoreSource(source)) {
        if (problem->isEmpty())
            qFatal("a refusal without a reason");
        return 0;
    }
    try {
        store::Database &db = live->cn().database();
        store::restoreDatabase(db, source);
        readAsTheWindowDoes(db);
    } catch (const store::StoreError &) {
        // Refused while restoring, or unreadable after: an answer either way.
    }
    return 0;
}
