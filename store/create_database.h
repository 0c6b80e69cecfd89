#pragma once
// Makes a new address book file from schema text. Used by the build, which
// ships the empty file, and by tests; the program never creates the file.

#include <string>

namespace store {
// Writes to a temporary file first, so a failure leaves no partial file.
void createDatabase(const std::string &path, const std::string &schemaSql);
}
