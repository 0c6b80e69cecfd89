#pragma once
// The contact table `zendrel`: its columns and every statement sent to it.

#include "store/fields.h"
#include "store/sqlite.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace store::contacts {

inline constexpr char kTable[] = "zendrel";

// The kept cards: the vCard each contact was read from, beside its row, in
// a table made when the first card is kept. Plain SQL, so other SQLite
// tools read and write the book as before; the trigger takes a card away
// with its row, whoever removes the row.
inline constexpr char kCardTable[] = "zendrel_card";
inline constexpr char kMakeCardTable[] = R"(
create table if not exists zendrel_card (contact_id integer primary key, card blob not null);
create trigger if not exists zendrel_card_removed after delete on zendrel begin
    delete from zendrel_card where contact_id = old.rowid;
end;
)";

// The fourteen columns every contact file must have, in the order of Field.
inline constexpr std::array<std::string_view, kFieldCount> kColumns = [] {
    std::array<std::string_view, kFieldCount> columns;
    for (const FieldFacts &f : kFields)
        columns[size_t(f.field)] = f.column;
    return columns;
}();

// Adds a row with all fourteen columns bound as ?1 to ?14 in the order of
// kColumns: prepared once, it fills a new file in bulk.
std::string insertStatement();

// The fourteen column names, comma-separated, in the order of kColumns.
std::string columnList();

// Changes every column of the row with id ?15 to ?1 to ?14, in the order of kColumns.
std::string updateStatement();

// Whether the open file has the contact table with all its columns and row
// ids; a text that says what is wrong otherwise.
std::optional<QString> checkShape(Database &db);

// Replaces a name index of an older book that uses our own collation with
// one on SQLite's NOCASE, in one transaction, so other tools can write the
// file. Does nothing to a book without one.
void makePlain(Database &db);

// The date column holds ISO dates (yyyy-MM-dd).
QString dateText(const QDate &date);
QDate dateFrom(const QString &text);

} // namespace store::contacts
