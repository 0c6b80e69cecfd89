#pragma once
// The NAMEFOLD collation of older address books: names compared without
// regard to case for every letter. Their name index was built with it, so
// every connection registers it to read, check and convert such a file
// (contacts::makePlain); books made now hold no collation of ours.

struct sqlite3;

namespace store {
void registerNameCollation(sqlite3 *db);
}
