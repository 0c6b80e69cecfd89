/*
 * Orders texts the way a case-insensitive QCollator for the current locale does, with a faster
 * path for texts made only of ranked printable ASCII. The constructor ranks each printable ASCII
 * character and turns the fast path on only if those ranks reproduce the collator's order on a
 * sample of two-character texts. compare picks the fast path or the collator per call. sort maps
 * rows to distinct texts, ranks those texts with rank (which mixes the fast path, binary search
 * and collation keys), then places the rows by rank in one stable counting pass.
 */
#include "store/text_order.h"

#include <QCollatorSortKey>
#include <QString>

#include <algorithm>
#include <bit>
#include <unordered_set>
#include <cmath>
#include <cstring>
#include <string>

namespace store {
namespace {

QString toQString(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

} // namespace

TextOrder::TextOrder() : collator_(QLocale())
{
    collator_.setCaseSensitivity(Qt::CaseInsensitive);

    // Rank the printable ASCII characters in the collator's order; letters
    // that differ only in case share a rank.
    std::vector<char> chars;
    auto one = [](char c) { return QString(QChar::fromLatin1(c)); };
    for (char c = 0x20; c < 0x7F; ++c)
        if (collator_.compare(one(c), QString()) != 0) // an ignored character takes the slow path
            chars.push_back(c);
    std::stable_sort(chars.begin(), chars.end(),
                     [&](char a, char b) { return collator_.compare(one(a), one(b)) < 0; });
    // Ranks start at 1, so a 0 in rank_ marks a character that isFast rejects.
    uint8_t rank = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (i == 0 || collator_.compare(one(chars[i - 1]), one(chars[i])) != 0)
            ++rank;
        rank_[uint8_t(chars[i])] = rank;
    }
    // With fewer than two ranks the table cannot tell texts apart, so the constructor returns
    // without setting fast_ here.
    if (rank < 2)
        return;

    // The table only holds where the collator compares character by
    // character: check every pair of a telling alphabet in both orders.
    const std::string alphabet = "abcdghilnorsyzAHL019 -'.,";
    // 25 characters give 625 two-character texts, sorted by the table and then checked neighbour
    // by neighbour against the collator.
    std::vector<std::string> pairs;
    for (char a : alphabet)
        for (char b : alphabet)
            pairs.push_back(std::string{a, b});
    // The loop below runs only while fast_ holds and switches it off at the first disagreement.
    fast_ = true;
    std::stable_sort(pairs.begin(), pairs.end(),
                     [&](const std::string &a, const std::string &b) { return compareFast(a, b) < 0; });
    for (size_t i = 0; fast_ && i + 1 < pairs.size(); ++i) {
        const int byTable = compareFast(pairs[i], pairs[i + 1]);
        const int byCollator = collator_.compare(toQString(pairs[i]), toQString(pairs[i + 1]));
        // The table passes a neighbouring pair only if both agree on equality and the collator
        // does not put the earlier text after the later one.
        fast_ = (byTable == 0) == (byCollator == 0) && byCollator <= 0;
    }
}

bool TextOrder::isFast(std::string_view s) const
{
    // Bytes of 0x80 and above, control characters and characters the collator ignores all have
    // rank 0, so any of them sends the text to the collator.
    for (char c : s)
        if (uint8_t(c) >= 0x80 || rank_[uint8_t(c)] == 0)
            return false;
    return true;
}

int TextOrder::compareFast(std::string_view a, std::string_view b) const
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The first differing rank decides. Case pairs share a rank, so "Ab" and "ab" compare
        // equal here.
        const int d = int(rank_[uint8_t(a[i])]) - int(rank_[uint8_t(b[i])]);
        if (d)
            return d;
    }
    // On a common prefix the shorter text comes first: "ab" against "abc" gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int TextOrder::compare(std::string_view a, std::string_view b) const
{
    // Both texts must pass isFast. A single non-plain text sends the whole comparison to the
    // collator.
    if (fast_ && isFast(a) && isFast(b))
        return compareFast(a, b);
    return collator_.compare(toQString(a), toQString(b));
}

void TextOrder::sort(std::span<uint32_t> rows, const std::function<std::string_view(uint32_t)> &text) const
{
    // Each distinct text is ordered once; the rows then follow their text's
    // rank in one stable counting pass. Address books repeat names and
    // cities many times over; plain phone numbers hardly ever, and there
    // looking for repeats costs more than it saves.
    BigVector<std::string_view> distinct;
    BigVector<uint32_t> idOf(rows.size());
    // Here each row counts as its own text and duplicates get no shared id. They still end up with
    // one rank because rank marks equal neighbours as tied.
    if (plainAndMostlyDistinct(rows, text)) {
        distinct.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            distinct.push_back(text(rows[i]));
            idOf[i] = uint32_t(i);
        }
    } else {
        // Open addressing: no allocation per text.
        constexpr uint32_t kEmpty = UINT32_MAX;
        // A power of two of at least twice the row count keeps the table at most half full, so
        // masking with capacity - 1 works as a modulus. Example: 5 rows give 26, rounded up to 32.
        const size_t capacity = std::bit_ceil(rows.size() * 2 + 16);
        BigVector<uint32_t> table(capacity, kEmpty);
        const std::hash<std::string_view> hash;
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::string_view t = text(rows[i]);
            // Linear probing. An empty slot gets the next distinct id, a slot holding another text
            // moves on, and a slot holding the same text gives its id.
            for (size_t p = hash(t) & (capacity - 1);; p = (p + 1) & (capacity - 1)) {
                if (table[p] == kEmpty) {
                    table[p] = uint32_t(distinct.size());
                    distinct.push_back(t);
                } else if (distinct[table[p]] != t) {
                    continue;
                }
                idOf[i] = table[p];
                break;
            }
        }
    }
    const BigVector<uint32_t> rankOf = rank(distinct);
    // Ranks are dense from 0, so the largest rank plus one is the number of buckets.
    const uint32_t ranks = distinct.empty() ? 0 : *std::max_element(rankOf.begin(), rankOf.end()) + 1;

    // start[r + 1] first counts rows of rank r, and prefix sums then turn the counts into start
    // offsets. Example: row ranks 1, 0, 1 give counts 0, 1, 2, then offsets 0, 1, 3.
    BigVector<uint32_t> start(size_t(ranks) + 1, 0);
    for (uint32_t id : idOf)
        ++start[rankOf[id] + 1];
    for (size_t r = 1; r < start.size(); ++r)
        start[r] += start[r - 1];
    BigVector<uint32_t> sorted(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        sorted[start[rankOf[idOf[i]]]++] = rows[i];
    std::copy(sorted.begin(), sorted.end(), rows.begin());
}

bool TextOrder::plainAndMostlyDistinct(std::span<const uint32_t> rows,
                                       const std::function<std::string_view(uint32_t)> &text) const
{
    const size_t sample = std::min<size_t>(rows.size(), 4096);
    std::unordered_set<std::string_view> seen;
    for (size_t i = 0; i < sample; ++i) {
        // Spreads up to 4096 samples evenly over the rows instead of taking the first ones.
        const std::string_view t = text(rows[i * rows.size() / sample]);
        if (!fast_ || !isFast(t))
            return false;
        seen.insert(t);
    }
    // Needs at least 256 samples, and more than 60% of them distinct. Example: 700 distinct out of
    // 1000 passes, because 7000 > 6000.
    return sample >= 256 && seen.size() * 10 > sample * 6;
}

std::vector<bool> TextOrder::sortPlain(const BigVector<std::string_view> &distinct, BigVector<uint32_t> &ids) const
{
    // The ranks of the first sixteen characters packed in two numbers decide
    // most comparisons; only texts that start alike compare on.
    struct Packed {
        uint64_t high, low;
        uint32_t id;
    };
    constexpr size_t kPacked = 16;
    BigVector<Packed> packed(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string_view t = distinct[ids[i]];
        uint64_t key[2] = {0, 0};
        for (size_t c = 0; c < kPacked; ++c)
            key[c / 8] = (key[c / 8] << 8) | (c < t.size() ? rank_[uint8_t(t[c])] : 0);
        packed[i] = {key[0], key[1], ids[i]};
    }
    auto order = [&](const Packed &a, const Packed &b) {
        if (a.high != b.high)
            return a.high < b.high ? -1 : 1;
        if (a.low != b.low)
            return a.low < b.low ? -1 : 1;
        const std::string_view x = distinct[a.id], y = distinct[b.id];
        // When both packed keys are equal, the texts agree on their first sixteen ranks and only
        // the rest is compared.
        return compareFast(x.substr(std::min(kPacked, x.size())), y.substr(std::min(kPacked, y.size())));
    };
    std::sort(packed.begin(), packed.end(), [&](const Packed &a, const Packed &b) { return order(a, b) < 0; });
    std::vector<bool> tied(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        ids[i] = packed[i].id;
        // Marks a text that compares equal to the one placed before it; rank turns these marks
        // into shared ranks.
        tied[i] = i > 0 && order(packed[i - 1], packed[i]) == 0;
    }
    return tied;
}

BigVector<uint32_t> TextOrder::rank(const BigVector<std::string_view> &distinct) const
{
    BigVector<uint32_t> plain, other;
    for (uint32_t d = 0; d < distinct.size(); ++d)
        (fast_ && isFast(distinct[d]) ? plain : other).push_back(d);

    // `ordered` holds the texts in order; `tied` marks one equal to the one before.
    BigVector<uint32_t> ordered;
    std::vector<bool> tied;
    // The merge costs about log2 of the plain count collator calls per other text. Example: 990
    // plain and 10 other texts give about 10 × 10 = 100 < 1000, so this path is taken.
    if (other.empty() || double(other.size()) * std::log2(double(plain.size()) + 2) < double(distinct.size())) {
        // Plain ASCII through the table; a few other texts each placed among
        // them by binary search with the collator.
        const std::vector<bool> plainTied = sortPlain(distinct, plain);
        std::vector<QString> otherText;
        for (uint32_t d : other)
            otherText.push_back(toQString(distinct[d]));
        std::vector<uint32_t> byText(other.size());
        for (uint32_t i = 0; i < byText.size(); ++i)
            byText[i] = i;
        std::sort(byText.begin(), byText.end(),
                  [&](uint32_t a, uint32_t b) { return collator_.compare(otherText[a], otherText[b]) < 0; });
        auto appendPlain = [&](size_t from, size_t to) {
            for (size_t k = from; k < to; ++k) {
                // When the last placed text is the plain neighbour, sortPlain's tie mark still
                // holds. After an inserted other text, equality has to be checked again with
                // compare.
                const bool afterItsNeighbour = k > 0 && !ordered.empty() && ordered.back() == plain[k - 1];
                tied.push_back(afterItsNeighbour ? bool(plainTied[k])
                                                 : !ordered.empty() && compare(distinct[ordered.back()], distinct[plain[k]]) == 0);
                ordered.push_back(plain[k]);
            }
        };
        size_t from = 0;
        for (uint32_t i : byText) {
            // Finds the first plain text the collator puts after this other text. The others are
            // visited in collator order, so the search can start at from.
            const auto at = std::upper_bound(plain.begin() + ptrdiff_t(from), plain.end(), i, [&](uint32_t o, uint32_t p) {
                return collator_.compare(otherText[o], toQString(distinct[p])) < 0;
            });
            const size_t to = size_t(at - plain.begin());
            appendPlain(from, to);
            // Compares against the last text actually placed, plain or other.
            tied.push_back(!ordered.empty() && compare(distinct[ordered.back()], distinct[other[i]]) == 0);
            ordered.push_back(other[i]);
            from = to;
        }
        appendPlain(from, plain.size());
    } else {
        // Many other texts: collation keys for all.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(distinct.size());
        for (std::string_view t : distinct)
            keys.push_back(collator_.sortKey(toQString(t)));
        ordered.resize(distinct.size());
        for (uint32_t d = 0; d < ordered.size(); ++d)
            ordered[d] = d;
        std::sort(ordered.begin(), ordered.end(), [&](uint32_t a, uint32_t b) { return keys[a].compare(keys[b]) < 0; });
        for (size_t i = 0; i < ordered.size(); ++i)
            tied.push_back(i > 0 && keys[ordered[i - 1]].compare(keys[ordered[i]]) == 0);
    }

    BigVector<uint32_t> rankOf(distinct.size());
    uint32_t r = 0;
    for (size_t i = 0; i < ordered.size(); ++i) {
        // Tied texts share a rank, and each untied text starts the next rank.
        if (i > 0 && !tied[i])
            ++r;
        rankOf[ordered[i]] = r;
    }
    return rankOf;
}

std::vector<uint32_t> TextOrder::numbersAsText(uint32_t count)
{
    // A walk of the decimal digits depth first: 1, 10, 100, ..., 11, ..., 2.
    std::vector<uint32_t> out;
    out.reserve(count);
    // The 64-bit n keeps n * 10 from overflowing near the uint32_t limit. For count 0 the loop
    // never runs and the result is empty.
    uint64_t n = 1;
    while (out.size() < count) {
        out.push_back(uint32_t(n));
        // Going deeper first makes each number follow its prefix, as text does.
        if (n * 10 <= count) {
            n *= 10;
            continue;
        }
        // Climbs out of finished digits or numbers past count, then steps to the next sibling.
        // Example: count 12 gives 1, 10, 11, 12, 2, …, 9.
        while (n % 10 == 9 || n + 1 > count)
            n /= 10;
        ++n;
    }
    return out;
}

} // namespace store
