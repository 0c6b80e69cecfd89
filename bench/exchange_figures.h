#pragma once
// Import and export of vCard files over a synthetic book, beside sqlite3's
// own CSV import of the same contacts and abook's conversion of the same
// vCard file, each tool timed as a process.

#include "bench/figures.h"

#include <QString>

#include <string>

namespace bench {

// One run: the book at `book` exported (vCard 3.0 and CSV), the vCard file
// imported into an empty book, the CSV by Zendrel and by sqlite3, and the
// vCard file converted by abook to its own format and back. Files go to
// `folder`.
void measureExchange(const std::string &book, const QString &folder, Figures &figures);

} // namespace bench
