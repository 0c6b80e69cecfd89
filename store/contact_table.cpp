/*
 * Builds the SQL text sent to the contact table from kColumns, checks that an opened file has the
 * table in the shape the program needs, and swaps an older name index for one other tools can use.
 * insertStatement and updateStatement number their parameters by position in kColumns, so callers
 * bind field values in Field order.
 */
#include "store/contact_table.h"

#include <QCoreApplication>

namespace store::contacts {

std::string insertStatement()
{
    std::string names, marks;
    for (size_t c = 0; c < kColumns.size(); ++c) {
        names += (c ? ", " : "") + std::string(kColumns[c]);
        // Parameters are numbered explicitly: with fourteen columns the marks run ?1 to ?14.
        marks += (c ? ", ?" : "?") + std::to_string(c + 1);
    }
    return "insert into zendrel (" + names + ") values (" + marks + ")";
}

std::string columnList()
{
    std::string list;
    for (auto c : kColumns)
        list += (list.empty() ? "" : ", ") + std::string(c);
    return list;
}

std::string updateStatement()
{
    std::string sql = "update zendrel set ";
    for (size_t c = 0; c < kColumns.size(); ++c)
        sql += (c ? ", " : "") + std::string(kColumns[c]) + " = ?" + std::to_string(c + 1);
    // ?15 follows the fourteen column parameters, so it matches only while kColumns has fourteen
    // entries.
    return sql + " where rowid = ?15";
}

std::optional<QString> checkShape(Database &db)
{
    if (!db.hasTable(kTable))
        return QCoreApplication::translate("store", "The file holds no contact table (%1).").arg(kTable);
    Statement info(db, "select name from pragma_table_info('zendrel')");
    std::vector<QString> present;
    while (info.step())
        present.push_back(QString::fromUtf8(info.text(0).data(), qsizetype(info.text(0).size())));
    // Contacts are told apart by their row id; a column of that name hides it.
    for (const QString &name : present)
        for (const char *hidden : {"rowid", "_rowid_", "oid"})
            if (name.compare(QLatin1String(hidden), Qt::CaseInsensitive) == 0)
                return QCoreApplication::translate("store", "The contact table has a column named %1, which hides the "
                                                            "row ids that tell contacts apart.")
                    .arg(name);
    // Preparing a statement that names rowid throws on a WITHOUT ROWID table; the statement is
    // never run.
    try {
        Statement rowids(db, "select rowid from zendrel limit 0");
    } catch (const StoreError &) {
        return QCoreApplication::translate("store", "The contact table has no row ids (it is a WITHOUT ROWID table).");
    }
    QStringList missing;
    // Names are compared without regard to case, as SQLite matches column names.
    for (auto wanted : kColumns) {
        QString name = QString::fromLatin1(wanted.data(), qsizetype(wanted.size()));
        bool found = std::any_of(present.begin(), present.end(), [&](const QString &p) {
            return p.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!found)
            missing << name;
    }
    if (!missing.isEmpty())
        return QCoreApplication::translate("store", "The contact table lacks the column(s) %1.")
            .arg(missing.join(", "));
    return std::nullopt;
}

void makePlain(Database &db)
{
    std::vector<std::string> old;
    Statement find(db, "select name from sqlite_schema where type = 'index' and sql like '%collate namefold%'");
    while (find.step())
        old.emplace_back(find.text(0));
    if (old.empty())
        return;
    // Dropping the old indexes and making the new one share one transaction, committed only after
    // the new index exists.
    Transaction transaction(db);
    for (std::string index : old) {
        // Each double quote is doubled so the name can sit inside a quoted identifier, and the
        // search skips past the inserted pair: a"b becomes a""b.
        for (size_t at = index.find('"'); at != std::string::npos; at = index.find('"', at + 2))
            index.insert(at, 1, '"');
        db.exec(("drop index \"" + index + "\"").c_str());
    }
    const std::string nocase = "create index if not exists zendrel_name on zendrel (" + std::string(column::name) +
                               " collate nocase)";
    db.exec(nocase.c_str());
    transaction.commit();
}

QString dateText(const QDate &date) { return date.toString(Qt::ISODate); }

QDate dateFrom(const QString &text)
{
    // Only the date part counts; a time of day from another program is ignored.
    return QDate::fromString(text.left(10), Qt::ISODate);
}

} // namespace store::contacts
