#pragma once
// The start of whole processes until their window or first screen is shown:
// an empty Qt window, the real program in a program folder over an empty
// book and over books of each size, in the C.UTF-8 locale and in a named
// one, beside SQLite's own read of the same rows, and a terminal address
// book (abook) over the same contacts, under an X server of their own (Xvfb)
// and in a pseudo-terminal.

#include "bench/figures.h"
#include "bench/synthetic_book.h"

#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace bench {

using Environment = std::vector<std::pair<std::string, std::string>>;

// Seconds from starting `program` with `arguments` (its environment this
// process's, changed by `changes`) until it has ended; a warning on the
// error output when it failed.
double processSeconds(const std::string &program, const std::vector<std::string> &arguments,
                      const Environment &changes = {});

// The start-up figures, one table for an empty book and one for each of
// `sizes`: each case started `runs` times, the cases taking turns, over
// books of synthetic contacts made in `scratch`.
void measureStartUp(const QString &scratch, const std::vector<int64_t> &sizes, int runs, uint64_t seed, NameKind kind);

} // namespace bench
