#pragma once
// The NAMEFOLD collation: names compared without regard to case, for every
// letter and not only ASCII (SQLite's NOCASE folds ASCII alone). The name
// index is built with it, so every connection to the file registers it.

struct sqlite3;

namespace store {
void registerNameCollation(sqlite3 *db);
}
