#pragma once
// Saves what can still be read of a damaged address book.

#include "store/sqlite.h"

#include <cstddef>
#include <string>

namespace store {

struct Rescued {
    size_t contacts = 0; // rows copied
    size_t gaps = 0;     // damaged stretches skipped
};

// Whether an error says the file is damaged rather than, say, busy.
bool isDamage(const StoreError &e);

// Copies every row of the damaged book's contact table that can be read,
// with its row id and every value as the text SQLite holds, into the
// contact table of `out` (a new book of the shipped design), and the card
// each copied row keeps (see ContactBook::keptCard), skipping the damaged
// stretches. Throws StoreError when `out` cannot be written.
Rescued rescueContacts(const Database &damaged, Database &out);

} // namespace store
