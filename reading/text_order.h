#pragma once
// Orders text as people read it: the user's locale, ignoring case, so
// "Ángel" stands among the A's and "élodie" among the E's.
//
// Plain ASCII text, most of an address book, is compared through a table of
// the collator's own order of the printable ASCII characters, which gives the
// collator's result many times faster; the table is checked against the
// collator when it is built and left unused where the locale joins letters
// (as some do with "ch" or "aa"). Where many texts are not plain ASCII,
// each distinct text gets the collation engine's sort key once, all keys in
// one arena, and the keys are put in order byte by byte on two threads: no
// collator call per comparison. The keys are checked against the collator
// when the order is built, and left unused where they disagree.

#include "reading/huge_pages.h"

#include <QCollator>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <memory>
#include <vector>

struct UCollator;

namespace store {

class TextOrder {
public:
    TextOrder();
    ~TextOrder();
    TextOrder(const TextOrder &) = delete;
    TextOrder &operator=(const TextOrder &) = delete;

    // <0, 0 or >0 as UTF-8 text a stands before, with or after b.
    int compare(std::string_view a, std::string_view b) const;

    // Sorts the row numbers in `rows` by the text that `text` gives for each;
    // rows with equal text keep their given order. With `firsts`, also gives
    // the position in the sorted rows of the first row of each text that
    // differs byte for byte from every text before it.
    void sort(std::span<uint32_t> rows, const std::function<std::string_view(uint32_t)> &text,
              BigVector<uint32_t> *firsts = nullptr) const;

    // The numbers 1..count in the order of their decimal texts ("10" before "2").
    static std::vector<uint32_t> numbersAsText(uint32_t count);

    // Whether plain ASCII goes through the table (false where the locale joins letters).
    bool usesAsciiTable() const { return fast_; }
    // Whether texts beyond plain ASCII are ordered by sort keys (false where
    // the keys would not give the collator's order).
    bool usesSortKeys() const { return keys_ != nullptr; }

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
    // Orders texts by their sort keys; marks each text equal to the one before it.
    std::vector<bool> sortByKeys(const BigVector<std::string_view> &distinct, BigVector<uint32_t> &ordered) const;

    struct CloseCollator {
        void operator()(UCollator *c) const;
    };
    QCollator collator_;
    std::unique_ptr<UCollator, CloseCollator> keys_; // the collator's own engine, for sort keys
    std::array<uint8_t, 128> rank_{}; // 0: not on the fast path
    bool fast_ = false;
};

} // namespace store
