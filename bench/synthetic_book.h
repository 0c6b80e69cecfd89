#pragma once
// Address books of synthetic contacts, the same for the same seed and size:
// rows of about 183 bytes over the fourteen columns. Two kinds of names:
// repeated ones, each used by about nine rows, mostly plain ASCII, some
// accented or typed in lower case; and real ones, nearly all distinct, about
// half with accented Latin letters, some in Cyrillic, Greek, Vietnamese,
// Chinese, Japanese or Korean.

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace bench {

struct BookShape {
    int64_t rows = 0;
    int64_t distinctNames = 0;
    double bytesPerRow = 0; // text stored, all fourteen columns
};

enum class NameKind { Repeated, Real };

class SyntheticNames {
public:
    SyntheticNames(int64_t rows, NameKind kind);
    // How many names the rows draw from: a ninth of the rows, or six times
    // as many as the rows (which leaves some 92 % of the rows' names distinct).
    int64_t count() const { return count_; }
    // The k-th name, as it was typed.
    std::string name(int64_t k) const;

private:
    std::string realName(int64_t k) const;

    int64_t count_;
    NameKind kind_;
};

// The fourteen values of one contact, in the order of the table's columns.
using SyntheticRow = std::array<std::string, 14>;

// Makes the rows of a synthetic book one by one and hands each to `take`.
BookShape forEachSyntheticRow(int64_t rows, uint64_t seed, NameKind kind, const std::function<void(const SyntheticRow &)> &take);

// Makes a new address book file at `path` from the shipped schema and fills
// it in one transaction.
BookShape makeSyntheticBook(const std::string &path, int64_t rows, uint64_t seed, NameKind kind = NameKind::Repeated);

} // namespace bench
