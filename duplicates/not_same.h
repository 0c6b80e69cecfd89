#pragma once
// The pairs of contacts a person said are two people, so that they are not
// offered as one again: kept in the book file, in a table of their own
// (zendrel_not_same) made when the first pair is kept.

#include "duplicates/duplicate_finder.h"
#include "store/sqlite.h"

#include <cstdint>
#include <vector>

namespace duplicates {

// The pairs kept; none when the table is not there.
NotSame readNotSame(store::Database &db);
// Keeps every pair of the contacts, in one transaction.
void keepNotSame(store::Database &db, const std::vector<int64_t> &ids);

} // namespace duplicates
