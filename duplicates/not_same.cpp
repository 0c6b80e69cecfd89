/*
 * Keeps the pairs of contacts said to be two people in a table of the book file, which the first
 * keepNotSame makes; until then readNotSame gives none.
 */
#include "duplicates/not_same.h"

namespace duplicates {
namespace {

constexpr char kTable[] = "zendrel_not_same";

} // namespace

NotSame readNotSame(store::Database &db)
{
    NotSame pairs;
    if (!db.hasTable(kTable))
        return pairs;
    store::Statement all(db, std::string("select first, second from ") + kTable);
    while (all.step())
        pairs.emplace(all.integer(0), all.integer(1));
    return pairs;
}

void keepNotSame(store::Database &db, const std::vector<int64_t> &ids)
{
    store::Transaction transaction(db);
    db.exec((std::string("create table if not exists ") + kTable +
             " (first integer not null, second integer not null, primary key (first, second))")
                .c_str());
    store::Statement keep(db, std::string("insert or ignore into ") + kTable + " (first, second) values (?1, ?2)");
    for (size_t i = 0; i < ids.size(); ++i)
        for (size_t j = i + 1; j < ids.size(); ++j) {
            keep.reset();
            // The smaller id goes first, so both orders make one row, and the primary key with
            // "insert or ignore" keeps it once: ids 7, 3, 5 give (3,7), (5,7) and (3,5).
            keep.bind(1, std::min(ids[i], ids[j]));
            keep.bind(2, std::max(ids[i], ids[j]));
            keep.step();
        }
    transaction.commit();
}

} // namespace duplicates
