#pragma once
// Orders text as people read it: the user's locale, ignoring case, so
// "Ángel" stands among the A's and "élodie" among the E's.
//
// Plain ASCII text, most of an address book, is compared through a table of
// the collator's own order of the printable ASCII characters, which gives the
// collator's result many times faster; the table is checked against the
// collator when it is built and left unused where the locale joins letters
// (as some do with "ch" or "aa"). Other text goes to the collator itself.

#include "store/huge_pages.h"

#include <QCollator>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace store {

class TextOrder {
public:
    TextOrder();

    // <0, 0 or >0 as UTF-8 text a stands before, with or after b.
    int compare(std::string_view a, std::string_view b) const;

    // Sorts the row numbers in `rows` by the text that `text` gives for each;
    // rows with equal text keep their given order.
    void sort(std::span<uint32_t> rows, const std::function<std::string_view(uint32_t)> &text) const;

    // The numbers 1..count in the order of their decimal texts ("10" before "2").
    static std::vector<uint32_t> numbersAsText(uint32_t count);

    // Whether plain ASCII goes through the table (false where the locale joins letters).
    bool usesAsciiTable() const { return fast_; }

private:
    bool isFast(std::string_view s) const;
    // The rank of each distinct text: equal texts share one, and ranks
    // follow the text order.
    BigVector<uint32_t> rank(const BigVector<std::string_view> &distinct) const;
    // Whether a sample of the texts is all plain ASCII with few repeats.
    bool plainAndMostlyDistinct(std::span<const uint32_t> rows,
                                const std::function<std::string_view(uint32_t)> &text) const;
    // Sorts plain ASCII texts through the table; marks each text equal to
    // the one before it.
    std::vector<bool> sortPlain(const BigVector<std::string_view> &distinct, BigVector<uint32_t> &ids) const;
    int compareFast(std::string_view a, std::string_view b) const;

    QCollator collator_;
    std::array<uint8_t, 128> rank_{}; // 0: not on the fast path
    bool fast_ = false;
};

} // namespace store
