#include "store/contact_table.h"

namespace store::contacts {

Query names()
{
    return {"select distinct fvq_zd_name from zendrel", {}, {}};
}

Query byName(const QString &name)
{
    // NAMEFOLD folds every letter's case and is what the name index uses.
    return {"select rowid, * from zendrel where fvq_zd_name = ?1 collate NAMEFOLD order by rowid",
            {name.toStdString()}, kTable};
}

Query byRowid(int64_t rowid)
{
    return {"select rowid, * from zendrel where rowid = ?1", {std::to_string(rowid)}, kTable};
}

std::string insertStatement()
{
    std::string names, marks;
    for (size_t c = 0; c < kColumns.size(); ++c) {
        names += (c ? ", " : "") + std::string(kColumns[c]);
        marks += (c ? ", ?" : "?") + std::to_string(c + 1);
    }
    return "insert into zendrel (" + names + ") values (" + marks + ")";
}

std::optional<QString> checkShape(Database &db)
{
    if (!db.hasTable(kTable))
        return QStringLiteral("The file holds no contact table (%1).").arg(kTable);
    Statement info(db, "select name from pragma_table_info('zendrel')");
    std::vector<QString> present;
    while (info.step())
        present.push_back(QString::fromUtf8(info.text(0).data(), qsizetype(info.text(0).size())));
    QStringList missing;
    for (auto wanted : kColumns) {
        QString name = QString::fromLatin1(wanted.data(), qsizetype(wanted.size()));
        bool found = std::any_of(present.begin(), present.end(), [&](const QString &p) {
            return p.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!found)
            missing << name;
    }
    if (!missing.isEmpty())
        return QStringLiteral("The contact table lacks the column(s) %1.").arg(missing.join(", "));
    return std::nullopt;
}

QString dateText(const QDate &date) { return date.toString(Qt::ISODate); }

QDate dateFrom(const QString &text)
{
    // Only the date part counts; a time of day from another program is ignored.
    return QDate::fromString(text.left(10), Qt::ISODate);
}

} // namespace store::contacts
