/*
 * Steps queries over the zendrel table to their end and returns a total drawn from the rows read.
 * The listed-columns and distinct-name reads go through stepAll's sum of text sizes, and the like
 * search returns its count of matching rows.
 */
#include "bench/measuring_sticks.h"

#include <sqlite3.h>

#include <memory>

namespace bench {
namespace {

// Returns the sum of the text sizes of all the statement's columns.
int64_t stepAll(const store::Database &db, const char *sql)
{
    sqlite3_stmt *raw = nullptr;
    store::check(db.handle(), sqlite3_prepare_v2(db.handle(), sql, -1, &raw, nullptr));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(raw, sqlite3_finalize);
    const int columns = sqlite3_column_count(raw);
    int64_t seen = 0;
    int rc;
    // Each non-Null column adds 1 plus its byte length, so a Null adds 0 and an empty text adds 1.
    // Calling sqlite3_column_text before sqlite3_column_bytes makes the length that of the UTF-8
    // text.
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            seen += sqlite3_column_text(raw, c) ? 1 : 0;
            seen += sqlite3_column_bytes(raw, c);
        }
    }
    // rc holds whatever ended the loop, SQLITE_DONE or an error code, and it goes to store::check.
    store::check(db.handle(), rc);
    return seen;
}

} // namespace

int64_t stepListedColumns(const store::Database &db)
{
    return stepAll(db, "select rowid, fvq_zd_name, fvq_zd_home_no, fvq_zd_work_no, fvq_zd_mobile, "
                         "fvq_zd_Ad1, fvq_zd_Ad2, fvq_zd_City from zendrel");
}

int64_t stepDistinctNames(const store::Database &db)
{
    return stepAll(db, "select distinct fvq_zd_name from zendrel");
}

int64_t stepLikeSearch(const store::Database &db, const std::string &word)
{
    store::Statement like(db, "select rowid from zendrel where fvq_zd_name like ?1 or fvq_zd_home_no like ?1 or "
                              "fvq_zd_work_no like ?1 or fvq_zd_mobile like ?1 or fvq_zd_email like ?1 or "
                              "fvq_zd_City like ?1 or fvq_zd_Ad1 like ?1 or fvq_zd_Ad2 like ?1 or "
                              "fvq_zd_addl_info like ?1");
    // ?1 is bound once and serves all nine likes. The % on each side matches the word anywhere in
    // a field, so "ann" matches "Joanna".
    like.bind(1, "%" + word + "%");
    int64_t found = 0;
    while (like.step())
        ++found;
    return found;
}

} // namespace bench
