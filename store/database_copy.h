#pragma once
// Whole copies of the address book: a backup of the open file to another
// place, and a restore that puts a backup's contacts back into it.

#include "store/sqlite.h"

#include <QString>

#include <optional>

namespace store {

// Writes a complete, consistent copy of the open database to `destination`,
// replacing a file already there. The copy is made in a temporary file
// beside the destination and renamed over it once it is complete and on
// disk, so a failure leaves no partial file and an older file untouched.
// Throws StoreError with a reason a user can read.
void backupDatabase(const Database &live, const QString &destination);

// Whether `source` is an address book that can be restored: nothing when it
// is, a text that says what is wrong otherwise.
std::optional<QString> checkRestoreSource(const QString &source);

// Replaces every page of the open database with those of `source` in one
// transaction: after a crash at any moment the file holds either its old
// contents or the new ones. Checks the source first and throws StoreError
// without touching the database when it is not an address book.
void restoreDatabase(Database &live, const QString &source);

} // namespace store
