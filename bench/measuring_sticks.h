#pragma once
// What SQLite alone takes, to measure the program against. The one place
// outside the store that sends SQL of its own: it stands for no feature.

#include "store/sqlite.h"

#include <cstdint>

namespace bench {

// Steps over every row's listed columns (rowid and the seven texts of the
// contact list) through the C API, touching each value without copying it.
// Returns the bytes seen, so the work cannot be left out.
int64_t stepListedColumns(const store::Database &db);

// Steps over `select distinct fvq_zd_name from zendrel`; returns the bytes seen.
int64_t stepDistinctNames(const store::Database &db);

// Steps over the row ids of the rows where one of the nine searched columns
// (name, three phones, e-mail, city, two addresses, additional information)
// is `like '%word%'`, SQLite's own search (ASCII letter case only, accents
// not folded); returns how many rows it found.
int64_t stepLikeSearch(const store::Database &db, const std::string &word);

} // namespace bench
