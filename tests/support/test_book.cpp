#include "tests/support/test_book.h"

#include "store/contact_table.h"
#include "store/create_database.h"
#include "store/sqlite.h"

#include <QFile>
#include <QProcess>

#include <sqlite3.h>

#include <map>

namespace testing {
namespace {

// The collation older books were made with, registered here rather than
// taken from the store, so the fixture stays what those books were.
int compareFolded(void *, int size1, const void *data1, int size2, const void *data2)
{
    const QString a = QString::fromUtf8(static_cast<const char *>(data1), size1);
    const QString b = QString::fromUtf8(static_cast<const char *>(data2), size2);
    return a.compare(b, Qt::CaseInsensitive);
}

void makeOlderBook(const QString &path)
{
    QString table = schemaText();
    table.truncate(table.indexOf(QLatin1String("CREATE INDEX"), 0, Qt::CaseInsensitive));
    store::Database db(path.toStdString(), store::Database::Mode::Create);
    db.exec("pragma journal_mode = delete");
    db.exec(table.toUtf8().constData());
    sqlite3_create_collation_v2(db.handle(), "NAMEFOLD", SQLITE_UTF8, nullptr, compareFolded, nullptr);
    db.exec("create index zendrel_name on zendrel (fvq_zd_name collate NAMEFOLD)");
}

} // namespace

QString schemaText()
{
    QFile file(QStringLiteral(ZENDREL_SCHEMA));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the schema");
    return QString::fromUtf8(file.readAll());
}

TestBook::TestBook(const QString &fileName) : TestBook(fileName, Index::Shipped) {}

TestBook::TestBook(const QString &fileName, Index index) : fileName_(fileName)
{
    if (index == Index::Older)
        makeOlderBook(path());
    else
        store::createDatabase(path().toStdString(), schemaText().toStdString());
}

int64_t TestBook::add(const Fields &fields) const { return addMany({fields}).front(); }

std::vector<int64_t> TestBook::addMany(const std::vector<Fields> &rows) const
{
    store::Database db(path().toStdString(), store::Database::Mode::ReadWrite);
    store::Transaction transaction(db);
    std::map<QStringList, store::Statement> inserts; // one per set of columns
    std::vector<int64_t> ids;
    ids.reserve(rows.size());
    for (const Fields &fields : rows) {
        const QStringList names = fields.keys();
        auto insert = inserts.find(names);
        if (insert == inserts.end()) {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?%1").arg(i + 1);
            const std::string sql = QStringLiteral("insert into zendrel (%1) values (%2)")
                                        .arg(names.join(','), marks.join(','))
                                        .toStdString();
            insert = inserts.emplace(names, store::Statement(db, sql)).first;
        }
        store::Statement &statement = insert->second;
        statement.reset();
        int i = 1;
        for (const QString &value : fields) {
            if (value.isNull())
                statement.bindNull(i++);
            else
                statement.bind(i++, value.toStdString());
        }
        statement.step();
        ids.push_back(db.lastInsertRowid());
    }
    inserts.clear();
    transaction.commit();
    return ids;
}

Fields TestBook::named(const QString &name, const QString &city)
{
    using namespace store::contacts;
    return {{column::name, name},
            {column::homeNo, "H-" + name},
            {column::workNo, "W-" + name},
            {column::mobile, "M-" + name},
            {column::ad1, "A1-" + name},
            {column::ad2, "A2-" + name},
            {column::city, city.isNull() ? "C-" + name : city},
            {column::state, "S-" + name},
            {column::zip, "Z"},
            {column::countryCode, "CC"},
            {column::email, name + "@mail.example"},
            {column::url, "www." + name + ".example"},
            {column::addlInfo, "info"},
            {column::updated, "2024-03-05"}};
}

int64_t TestBook::addNamed(const QString &name, const QString &city) const { return add(named(name, city)); }

std::vector<int64_t> TestBook::addNamed(const QStringList &names) const
{
    std::vector<Fields> rows;
    for (const QString &name : names)
        rows.push_back(named(name));
    return addMany(rows);
}

QStringList TestBook::dump() const { return dumpFile(path()); }

QStringList dumpFile(const QString &path)
{
    store::Database db(path.toStdString(), store::Database::Mode::ReadOnly);
    store::Statement all(db, "select * from zendrel order by rowid");
    QStringList rows;
    while (all.step()) {
        QStringList cells;
        for (int c = 0; c < all.columnCount(); ++c)
            cells << (all.isNull(c) ? QStringLiteral("<null>")
                                    : QString::fromUtf8(all.text(c).data(), qsizetype(all.text(c).size())));
        rows << cells.join('|');
    }
    return rows;
}

int TestBook::count() const { return int(dump().size()); }

CliRun sqliteCli(const QString &path, const QString &sql)
{
    QProcess cli;
    // No start-up file of the user's, and the first error ends the run.
    cli.start(QStringLiteral("sqlite3"), {"-init", "/dev/null", "-batch", "-bail", path, sql});
    CliRun run;
    if (!cli.waitForStarted() || !cli.waitForFinished(60000)) {
        run.err = QStringLiteral("sqlite3 did not run: %1").arg(cli.errorString());
        return run;
    }
    run.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    run.out = QString::fromUtf8(cli.readAllStandardOutput());
    run.err = QString::fromUtf8(cli.readAllStandardError());
    return run;
}

void damagePage(const QString &path, const char *object, int which)
{
    int64_t page = 0, size = 0;
    {
        const store::Database db(path.toStdString(), store::Database::Mode::ReadOnly);
        store::Statement find(db, "select pageno, pgsize from dbstat where name = ?1 and pagetype = 'leaf' "
                                  "order by pageno limit 1 offset ?2");
        find.bind(1, std::string_view(object));
        find.bind(2, int64_t(which));
        if (!find.step())
            qFatal("%s has no leaf page %d", object, which);
        page = find.integer(0);
        size = find.integer(1);
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * size) || f.write(QByteArray(int(size), '\x5A')) != size)
        qFatal("cannot damage %s", qPrintable(path));
}

} // namespace testing
