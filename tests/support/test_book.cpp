#include "tests/support/test_book.h"

#include "store/contact_table.h"
#include "store/create_database.h"
#include "store/sqlite.h"

#include <QFile>

namespace testing {

QString schemaText()
{
    QFile file(QStringLiteral(ZENDREL_SCHEMA));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the schema");
    return QString::fromUtf8(file.readAll());
}

TestBook::TestBook(const QString &fileName) : fileName_(fileName)
{
    store::createDatabase(path().toStdString(), schemaText().toStdString());
}

int64_t TestBook::add(const Fields &fields) const
{
    store::Database db(path().toStdString(), store::Database::Mode::ReadWrite);
    QStringList names, marks;
    for (int i = 0; i < fields.size(); ++i) {
        names << fields.keys().at(i);
        marks << QStringLiteral("?%1").arg(i + 1);
    }
    store::Statement insert(db, QStringLiteral("insert into zendrel (%1) values (%2)")
                                    .arg(names.join(','), marks.join(','))
                                    .toStdString());
    int i = 1;
    for (const QString &value : fields) {
        if (value.isNull())
            insert.bindNull(i++);
        else
            insert.bind(i++, value.toStdString());
    }
    insert.step();
    return db.lastInsertRowid();
}

int64_t TestBook::addNamed(const QString &name, const QString &city) const
{
    using namespace store::contacts;
    return add({{column::name, name},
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
                {column::updated, "2024-03-05"}});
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

} // namespace testing
