#include "store/rescue.h"

#include "store/contact_table.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>

namespace store {
namespace {

using contacts::kColumns;

// The first row id from `from` on that can be read past a damaged stretch:
// looked for ever further ahead, so a damaged stretch costs a few probes.
std::optional<int64_t> nextReadable(const Database &damaged, int64_t from)
{
    for (int step = 0; step < 64; ++step) {
        const uint64_t ahead = uint64_t(1) << step;
        if (uint64_t(INT64_MAX) - uint64_t(from) < ahead)
            return std::nullopt;
        try {
            Statement probe(damaged, "select rowid from zendrel where rowid >= ?1 order by rowid limit 1");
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

} // namespace

bool isDamage(const StoreError &e)
{
    const int code = e.code() & 0xFF;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

Rescued rescueContacts(const Database &damaged, Database &out)
{
    Transaction transaction(out);
    const std::string columns = ", " + contacts::columnList();
    Statement insert(out, "insert into zendrel (rowid" + columns + ") values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                          "?10, ?11, ?12, ?13, ?14, ?15)");
    Rescued rescued;
    // Each pass reads on from `from` until the end or a damaged stretch;
    // the next pass starts past the last row copied, so every pass gains.
    std::optional<int64_t> from = INT64_MIN;
    while (from) {
        int64_t last = *from == INT64_MIN ? INT64_MIN : *from - 1;
        try {
            Statement rows(damaged, "select rowid" + columns + " from zendrel where rowid >= ?1 order by rowid");
            rows.bind(1, *from);
            while (rows.step()) {
                insert.reset();
                insert.bind(1, rows.integer(0));
                for (int c = 1; c <= int(kColumns.size()); ++c) {
                    if (rows.isNull(c))
                        insert.bindNull(c + 1);
                    else
                        insert.bind(c + 1, rows.text(c));
                }
                insert.step();
                ++rescued.contacts;
                last = rows.integer(0);
            }
            from.reset();
        } catch (const StoreError &e) {
            if (!isDamage(e))
                throw;
            ++rescued.gaps;
            from = nextReadable(damaged, std::max(last, *from));
        }
    }
    transaction.commit();
    return rescued;
}

} // namespace store
