#include "reading/text_order.h"

#include <QString>

#include <unicode/ucol.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <unordered_set>

namespace store {
namespace {

QString toQString(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The collation engine set up as QCollator sets up its own for a locale and
// no regard to case: the keys order texts as its compare does.
UCollator *openKeys(const QLocale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *c = ucol_open(locale.bcp47Name().replace(u'-', u'_').toLatin1().constData(), &status);
    if (U_FAILURE(status))
        return nullptr;
    ucol_setAttribute(c, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(c, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(c, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(c, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_FAILURE(status)) {
        ucol_close(c);
        return nullptr;
    }
    return c;
}

// Writes the sort key of each text from `from` to `to` into `arena`, one
// after another, each ending in the key's zero byte; `start` gets where
// each begins.
void makeKeys(const UCollator *collator, const BigVector<std::string_view> &texts, size_t from, size_t to,
              BigVector<uint8_t> &arena, BigVector<size_t> &start)
{
    size_t textBytes = 0;
    for (size_t d = from; d < to; ++d)
        textBytes += texts[d].size();
    arena.resize(textBytes * 2 + (to - from) * 12 + 64);
    size_t used = 0;
    for (size_t d = from; d < to; ++d) {
        const QString text = toQString(texts[d]);
        for (;;) {
            const auto room = int32_t(std::min<size_t>(arena.size() - used, INT32_MAX));
            int32_t need = ucol_getSortKey(collator, reinterpret_cast<const UChar *>(text.utf16()),
                                           int32_t(text.size()), arena.data() + used, room);
            if (need == 0 && room > 0) { // the engine failed: an empty key
                arena[used] = 0;
                need = 1;
            }
            if (need > 0 && need <= room) {
                start[d] = used;
                used += size_t(need);
                break;
            }
            arena.resize(std::max(arena.size() * 2, used + size_t(need)));
        }
    }
}

// Runs `work(0)` here and `work(1)` on a thread of its own; the first
// failure is thrown once both are done.
template <class Work>
void onTwoCores(const Work &work)
{
    std::exception_ptr failed;
    std::thread other([&] {
        try {
            work(1);
        } catch (...) {
            failed = std::current_exception();
        }
    });
    try {
        work(0);
    } catch (...) {
        other.join();
        throw;
    }
    other.join();
    if (failed)
        std::rethrow_exception(failed);
}

// The distinct texts met, numbered in the order they came in. The first
// few megabytes of them are copied into blocks of the set's own: where texts
// repeat, a lookup then compares with text that stays in the cache, not with
// text anywhere in the rows. The table grows with the texts, and so stays
// in the cache too where they repeat; each text's hash is kept to grow it
// and to pass over other texts without comparing them.
class TextSet {
public:
    // The text's number, and whether this call brought it in.
    std::pair<uint32_t, bool> add(std::string_view t)
    {
        const size_t h = std::hash<std::string_view>()(t);
        size_t p = h & (table_.size() - 1);
        for (; table_[p] != kEmpty; p = (p + 1) & (table_.size() - 1))
            if (hashes_[table_[p]] == h && texts_[table_[p]] == t)
                return {table_[p], false};
        const auto d = uint32_t(texts_.size());
        table_[p] = d;
        texts_.push_back(copy(t));
        hashes_.push_back(h);
        if (texts_.size() * 2 > table_.size())
            grow();
        return {d, true};
    }
    // Every text, in the order they came in, taken out of the set; the
    // copies they view stay while the set does.
    BigVector<std::string_view> take() { return std::move(texts_); }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    static constexpr size_t kBlock = size_t(1) << 20, kCopied = 4 * kBlock;

    std::string_view copy(std::string_view t)
    {
        if (blocks_.empty() || used_ + t.size() > blocks_.size() * kBlock) {
            if (blocks_.size() * kBlock >= kCopied || t.size() > kBlock)
                return t;
            blocks_.push_back(std::make_unique<char[]>(kBlock));
            used_ = (blocks_.size() - 1) * kBlock;
        }
        char *at = blocks_.back().get() + (used_ - (blocks_.size() - 1) * kBlock);
        std::copy(t.begin(), t.end(), at);
        used_ += t.size();
        return {at, t.size()};
    }
    void grow()
    {
        table_.assign(table_.size() * 4, kEmpty);
        for (uint32_t d = 0; d < hashes_.size(); ++d) {
            size_t p = hashes_[d] & (table_.size() - 1);
            while (table_[p] != kEmpty)
                p = (p + 1) & (table_.size() - 1);
            table_[p] = d;
        }
    }

    BigVector<uint32_t> table_ = BigVector<uint32_t>(4096, kEmpty);
    BigVector<std::string_view> texts_;
    BigVector<size_t> hashes_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = 0; // bytes of the blocks taken, the last block's unused end counted as taken
};

// The C and POSIX locales name no language, and a collator of their own
// orders by code point ("Zoe" before "Ángel") on the slow path. They get
// Unicode's default collation order instead, which English uses unchanged:
// what people read, on the fast paths.
QLocale orderLocale()
{
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}

} // namespace

void TextOrder::CloseCollator::operator()(UCollator *c) const { ucol_close(c); }

TextOrder::~TextOrder() = default;

TextOrder::TextOrder() : collator_(orderLocale())
{
    collator_.setCaseSensitivity(Qt::CaseInsensitive);

    // The keys are used only where they agree with the collator on texts
    // that tell locales and scripts apart.
    keys_.reset(openKeys(collator_.locale()));
    const char *const probes[] = {"", "a", "A", "á", "Á", "ä", "ab", "äb", "b", "ch", "h", "i", "ı", "ss", "ß",
                                  "ae", "æ", "o", "ø", "Ø", "oe", "œ", "e", "é", "ê", "ë", "z", "þ", "y", "ü",
                                  "co-op", "coop", "co op", "1", "2", "Ольга", "ольга", "Ελένη", "Nguyễn",
                                  "Nguyen", "李", "王", "山田", "ﬁ", "fi", "Å", "aa", "ll", "m"};
    BigVector<std::string_view> texts(std::begin(probes), std::end(probes));
    BigVector<uint32_t> ordered;
    const std::vector<bool> tied = keys_ ? sortByKeys(texts, ordered) : std::vector<bool>();
    for (size_t i = 1; keys_ && i < ordered.size(); ++i) {
        const int byCollator = collator_.compare(toQString(texts[ordered[i - 1]]), toQString(texts[ordered[i]]));
        if (byCollator > 0 || (byCollator == 0) != tied[i])
            keys_.reset();
    }

    // Rank the printable ASCII characters in the collator's order; letters
    // that differ only in case share a rank.
    std::vector<char> chars;
    auto one = [](char c) { return QString(QChar::fromLatin1(c)); };
    for (char c = 0x20; c < 0x7F; ++c)
        if (collator_.compare(one(c), QString()) != 0) // an ignored character takes the slow path
            chars.push_back(c);
    std::stable_sort(chars.begin(), chars.end(),
                     [&](char a, char b) { return collator_.compare(one(a), one(b)) < 0; });
    uint8_t rank = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (i == 0 || collator_.compare(one(chars[i - 1]), one(chars[i])) != 0)
            ++rank;
        rank_[uint8_t(chars[i])] = rank;
    }
    if (rank < 2)
        return;

    // The table only holds where the collator compares character by
    // character: check every pair of a telling alphabet in both orders.
    const std::string alphabet = "abcdghilnorsyzAHL019 -'.,";
    std::vector<std::string> pairs;
    for (char a : alphabet)
        for (char b : alphabet)
            pairs.push_back(std::string{a, b});
    fast_ = true;
    std::stable_sort(pairs.begin(), pairs.end(),
                     [&](const std::string &a, const std::string &b) { return compareFast(a, b) < 0; });
    for (size_t i = 0; fast_ && i + 1 < pairs.size(); ++i) {
        const int byTable = compareFast(pairs[i], pairs[i + 1]);
        const int byCollator = collator_.compare(toQString(pairs[i]), toQString(pairs[i + 1]));
        fast_ = (byTable == 0) == (byCollator == 0) && byCollator <= 0;
    }
}

bool TextOrder::isFast(std::string_view s) const
{
    for (char c : s)
        if (uint8_t(c) >= 0x80 || rank_[uint8_t(c)] == 0)
            return false;
    return true;
}

int TextOrder::compareFast(std::string_view a, std::string_view b) const
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int d = int(rank_[uint8_t(a[i])]) - int(rank_[uint8_t(b[i])]);
        if (d)
            return d;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int TextOrder::compare(std::string_view a, std::string_view b) const
{
    if (fast_ && isFast(a) && isFast(b))
        return compareFast(a, b);
    return collator_.compare(toQString(a), toQString(b));
}

void TextOrder::sort(std::span<uint32_t> rows, const std::function<std::string_view(uint32_t)> &text,
                     BigVector<uint32_t> *firsts) const
{
    // Each distinct text is ordered once; the rows then follow their text's
    // rank in one stable counting pass. Address books repeat names and
    // cities many times over; plain phone numbers hardly ever, and there
    // looking for repeats costs more than it saves.
    BigVector<std::string_view> distinct;
    BigVector<uint32_t> idOf(rows.size());
    // Marks the row that brought each text in, where texts are looked up;
    // empty where every row counts as a text of its own.
    std::vector<bool> bringsText;
    TextSet seen; // holds copies of the distinct texts until the rows are in order
    if (plainAndMostlyDistinct(rows, text)) {
        distinct.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            distinct.push_back(text(rows[i]));
            idOf[i] = uint32_t(i);
        }
    } else {
        bringsText.resize(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto [d, brought] = seen.add(text(rows[i]));
            idOf[i] = d;
            bringsText[i] = brought;
        }
        distinct = seen.take();
    }
    const BigVector<uint32_t> rankOf = rank(distinct);
    const uint32_t ranks = distinct.empty() ? 0 : *std::max_element(rankOf.begin(), rankOf.end()) + 1;

    BigVector<uint32_t> start(size_t(ranks) + 1, 0);
    for (uint32_t id : idOf)
        ++start[rankOf[id] + 1];
    for (size_t r = 1; r < start.size(); ++r)
        start[r] += start[r - 1];
    BigVector<uint32_t> sorted(rows.size());
    const bool comparing = firsts && bringsText.empty();
    BigVector<uint32_t> rankAt(comparing ? rows.size() : 0);
    std::vector<bool> bringsTextAt(firsts && !comparing ? rows.size() : 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        const uint32_t r = rankOf[idOf[i]];
        if (comparing)
            rankAt[start[r]] = r;
        else if (firsts)
            bringsTextAt[start[r]] = bringsText[i];
        sorted[start[r]++] = rows[i];
    }
    std::copy(sorted.begin(), sorted.end(), rows.begin());
    if (!firsts)
        return;
    firsts->clear();
    if (!comparing) {
        // The rows of one text keep their order within its rank: the first
        // of them is the row that brought the text in.
        for (size_t i = 0; i < rows.size(); ++i)
            if (bringsTextAt[i])
                firsts->push_back(uint32_t(i));
        return;
    }
    // Texts that differ only byte for byte (in letter case, say) share a
    // rank and stand together: each is looked for among its rank's only.
    size_t rankBegins = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0 && rankAt[i] != rankAt[i - 1])
            rankBegins = firsts->size();
        const std::string_view t = text(rows[i]);
        bool seen = false;
        for (size_t f = rankBegins; !seen && f < firsts->size(); ++f)
            seen = text(rows[(*firsts)[f]]) == t;
        if (!seen)
            firsts->push_back(uint32_t(i));
    }
}

bool TextOrder::plainAndMostlyDistinct(std::span<const uint32_t> rows,
                                       const std::function<std::string_view(uint32_t)> &text) const
{
    const size_t sample = std::min<size_t>(rows.size(), 4096);
    std::unordered_set<std::string_view> seen;
    for (size_t i = 0; i < sample; ++i) {
        const std::string_view t = text(rows[i * rows.size() / sample]);
        if (!fast_ || !isFast(t))
            return false;
        seen.insert(t);
    }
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
        return compareFast(x.substr(std::min(kPacked, x.size())), y.substr(std::min(kPacked, y.size())));
    };
    std::sort(packed.begin(), packed.end(), [&](const Packed &a, const Packed &b) { return order(a, b) < 0; });
    std::vector<bool> tied(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        ids[i] = packed[i].id;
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
                const bool afterItsNeighbour = k > 0 && !ordered.empty() && ordered.back() == plain[k - 1];
                tied.push_back(afterItsNeighbour ? bool(plainTied[k])
                                                 : !ordered.empty() && compare(distinct[ordered.back()], distinct[plain[k]]) == 0);
                ordered.push_back(plain[k]);
            }
        };
        size_t from = 0;
        for (uint32_t i : byText) {
            const auto at = std::upper_bound(plain.begin() + ptrdiff_t(from), plain.end(), i, [&](uint32_t o, uint32_t p) {
                return collator_.compare(otherText[o], toQString(distinct[p])) < 0;
            });
            const size_t to = size_t(at - plain.begin());
            appendPlain(from, to);
            tied.push_back(!ordered.empty() && compare(distinct[ordered.back()], distinct[other[i]]) == 0);
            ordered.push_back(other[i]);
            from = to;
        }
        appendPlain(from, plain.size());
    } else if (keys_) {
        tied = sortByKeys(distinct, ordered);
    } else {
        // Many other texts, and no keys to trust: the collator itself.
        ordered.resize(distinct.size());
        for (uint32_t d = 0; d < ordered.size(); ++d)
            ordered[d] = d;
        std::vector<QString> texts;
        for (std::string_view t : distinct)
            texts.push_back(toQString(t));
        std::sort(ordered.begin(), ordered.end(),
                  [&](uint32_t a, uint32_t b) { return collator_.compare(texts[a], texts[b]) < 0; });
        for (size_t i = 0; i < ordered.size(); ++i)
            tied.push_back(i > 0 && collator_.compare(texts[ordered[i - 1]], texts[ordered[i]]) == 0);
    }

    BigVector<uint32_t> rankOf(distinct.size());
    uint32_t r = 0;
    for (size_t i = 0; i < ordered.size(); ++i) {
        if (i > 0 && !tied[i])
            ++r;
        rankOf[ordered[i]] = r;
    }
    return rankOf;
}

std::vector<bool> TextOrder::sortByKeys(const BigVector<std::string_view> &distinct, BigVector<uint32_t> &ordered) const
{
    // One key per text, each half of them made on a core of its own (the
    // engine is used by one thread at a time, so the second gets a clone).
    const size_t count = distinct.size(), half = count / 2;
    BigVector<uint8_t> arena[2];
    BigVector<size_t> start(count);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCollator, CloseCollator> clone(ucol_clone(keys_.get(), &status));
    if (U_FAILURE(status))
        throw std::bad_alloc();
    onTwoCores([&](int part) {
        makeKeys(part ? clone.get() : keys_.get(), distinct, part ? half : 0, part ? count : half, arena[part], start);
    });

    // The first two bytes of a key choose its bucket in one counting pass;
    // within a bucket the next eight bytes, packed in a number, decide most
    // comparisons and the rest of the keys the others. Keys end in their
    // only zero byte, so bytes past the end read as zero.
    struct Keyed {
        uint64_t prefix;
        const char *rest;
        uint32_t id;
        uint16_t bucket;
    };
    constexpr size_t kBuckets = 65536;
    BigVector<Keyed> keyed(count);
    std::vector<uint32_t> bucketEnd(kBuckets + 1, 0);
    for (uint32_t d = 0; d < count; ++d) {
        const char *key = reinterpret_cast<const char *>(arena[d < half ? 0 : 1].data() + start[d]);
        uint8_t head[10] = {};
        size_t length = 0;
        while (length < sizeof head && key[length])
            head[length] = uint8_t(key[length]), ++length;
        uint64_t prefix = 0;
        for (size_t i = 2; i < sizeof head; ++i)
            prefix = (prefix << 8) | head[i];
        keyed[d] = {prefix, length == sizeof head ? key + length : "", d, uint16_t(head[0] << 8 | head[1])};
        ++bucketEnd[keyed[d].bucket + 1];
    }
    for (size_t b = 1; b <= kBuckets; ++b)
        bucketEnd[b] += bucketEnd[b - 1];
    BigVector<Keyed> sorted(count);
    {
        std::vector<uint32_t> next(bucketEnd.begin(), bucketEnd.end() - 1);
        for (const Keyed &k : keyed)
            sorted[next[k.bucket]++] = k;
    }
    keyed = {};
    auto less = [](const Keyed &a, const Keyed &b) {
        return a.prefix != b.prefix ? a.prefix < b.prefix : std::strcmp(a.rest, b.rest) < 0;
    };
    // The buckets split where about half of the keys lie below.
    const size_t split = size_t(std::lower_bound(bucketEnd.begin(), bucketEnd.end(), uint32_t(half)) - bucketEnd.begin());
    onTwoCores([&](int part) {
        for (size_t b = part ? split : 0; b < (part ? kBuckets : split); ++b)
            std::sort(sorted.begin() + bucketEnd[b], sorted.begin() + bucketEnd[b + 1], less);
    });

    ordered.resize(count);
    std::vector<bool> tied(count);
    for (size_t i = 0; i < count; ++i) {
        ordered[i] = sorted[i].id;
        tied[i] = i > 0 && sorted[i].bucket == sorted[i - 1].bucket && !less(sorted[i - 1], sorted[i]);
    }
    return tied;
}

std::vector<uint32_t> TextOrder::numbersAsText(uint32_t count)
{
    // A walk of the decimal digits depth first: 1, 10, 100, ..., 11, ..., 2.
    std::vector<uint32_t> out;
    out.reserve(count);
    uint64_t n = 1;
    while (out.size() < count) {
        out.push_back(uint32_t(n));
        if (n * 10 <= count) {
            n *= 10;
            continue;
        }
        while (n % 10 == 9 || n + 1 > count)
            n /= 10;
        ++n;
    }
    return out;
}

} // namespace store
