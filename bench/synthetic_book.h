#pragma once
// Address books of synthetic contacts, the same for the same seed and size:
// rows of about 183 bytes over the fourteen columns, each name used by about
// nine rows, some names accented or typed in lower case.

#include <QString>

#include <cstdint>
#include <string>

namespace bench {

struct BookShape {
    int64_t rows = 0;
    int64_t distinctNames = 0;
    double bytesPerRow = 0; // text stored, all fourteen columns
};

class SyntheticNames {
public:
    explicit SyntheticNames(int64_t rows);
    int64_t count() const { return count_; }
    // The k-th distinct name, as it was typed.
    std::string name(int64_t k) const;

private:
    int64_t count_;
};

// Makes a new address book file at `path` from the shipped schema and fills
// it in one transaction.
BookShape makeSyntheticBook(const std::string &path, int64_t rows, uint64_t seed);

} // namespace bench
