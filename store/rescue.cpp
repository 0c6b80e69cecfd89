#include "store/rescue.h"

#include "store/contact_table.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace store {
namespace {

using contacts::kColumns;

// The first row id from `from` on that can be read past a damaged stretch:
// looked for ever further ahead, so a damaged stretch costs a few probes.
std::optional<int64_t> nextReadable(const Database &damaged, const std::string &table, int64_t from)
{
    for (int step = 0; step < 64; ++step) {
        const uint64_t ahead = uint64_t(1) << step;
        if (uint64_t(INT64_MAX) - uint64_t(from) < ahead)
            return std::nullopt;
        try {
            Statement probe(damaged, "select rowid from " + table + " where rowid >= ?1 order by rowid limit 1");
            probe.bind(1, int64_t(uint64_t(from) + ahead));
            if (!probe.step())
                return std::nullopt;
            return probe.integer(0);
        } catch (const StoreError &e) {
            if (!isDamage(e))
                throw;
        }
    }
    return std::nullopt;
}

// Hands every row of `table` that can be read, its row id first and then
// `columns`, to `copy`, skipping the damaged stretches; gives how many
// stretches were skipped.
size_t eachReadable(const Database &damaged, const std::string &table, const std::string &columns,
                    const std::function<void(Statement &row)> &copy)
{
    size_t gaps = 0;
    // Each pass reads on from `from` until the end or a damaged stretch;
    // the next pass starts past the last row read, so every pass gains.
    std::optional<int64_t> from = INT64_MIN;
    while (from) {
        int64_t last = *from == INT64_MIN ? INT64_MIN : *from - 1;
        try {
            Statement rows(damaged, "select rowid, " + columns + " from " + table + " where rowid >= ?1 order by rowid");
            rows.bind(1, *from);
            while (rows.step()) {
                copy(rows);
                last = rows.integer(0);
            }
            from.reset();
        } catch (const StoreError &e) {
            if (!isDamage(e))
                throw;
            ++gaps;
            from = nextReadable(damaged, table, std::max(last, *from));
        }
    }
    return gaps;
}

// Whether the book has the table; a damaged schema counts as a gap.
bool holdsTable(const Database &damaged, const char *table, size_t &gaps)
{
    try {
        Statement find(damaged, "select 1 from sqlite_master where type = 'table' and name = ?1");
        find.bind(1, std::string_view(table));
        return find.step();
    } catch (const StoreError &e) {
        if (!isDamage(e))
            throw;
        ++gaps;
        return false;
    }
}

} // namespace

bool isDamage(const StoreError &e)
{
    const int code = e.code() & 0xFF;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

Rescued rescueContacts(const Database &damaged, Database &out)
{
    Transaction transaction(out);
    const std::string columns = contacts::columnList();
    Statement insert(out, "insert into zendrel (rowid, " + columns + ") values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                          "?10, ?11, ?12, ?13, ?14, ?15)");
    Rescued rescued;
    rescued.gaps = eachReadable(damaged, contacts::kTable, columns, [&](Statement &row) {
        insert.reset();
        insert.bind(1, row.integer(0));
        for (int c = 1; c <= int(kColumns.size()); ++c) {
            if (row.isNull(c))
                insert.bindNull(c + 1);
            else
                insert.bind(c + 1, row.text(c));
        }
        insert.step();
        ++rescued.contacts;
    });
    // The cards kept beside the rows copied go with them.
    if (holdsTable(damaged, contacts::kCardTable, rescued.gaps)) {
        out.exec(contacts::kMakeCardTable);
        Statement keep(out, "insert into zendrel_card (contact_id, card) "
                            "select ?1, ?2 where exists (select 1 from zendrel where rowid = ?1)");
        rescued.gaps += eachReadable(damaged, contacts::kCardTable, "card", [&](Statement &row) {
            keep.reset();
            keep.bind(1, row.integer(0));
            keep.bind(2, row.text(1));
            keep.step();
        });
    }
    transaction.commit();
    return rescued;
}

} // namespace store
