#include "duplicates/duplicate_finder.h"

#include "reading/search_text.h"
#include "store/contact_table.h"
#include "store/phone_number.h"
#include "store/contact.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <future>
#include <numeric>

namespace duplicates {
namespace {

using store::Field;
using store::PhoneNumber;

// Titles and forms of address, folded: left out of a name's key.
const std::array<std::string_view, 20> kTitles = {"dr", "mr", "mrs", "ms", "miss", "mx", "prof", "sir", "dame",
                                                  "rev", "herr", "frau", "mme", "mlle", "dipl", "ing", "mag", "phd",
                                                  "md", "esq"};

// Rows with the same key beyond this many are compared with this many only:
// a key so common tells little, and every pair would cost too much.
constexpr size_t kCompared = 64;
// Names this long or longer, in bytes of their key, are looked at for near
// names; and no longer than the second.
constexpr size_t kNearFrom = 10, kNearUpTo = 64;

struct Row {
    int64_t id = 0;
    uint64_t name = 0; // hash of the name's key
    // Hashes of the address, city, postcode and e-mail (see plainHash); 0 for empty.
    uint64_t address = 0, city = 0, zip = 0, email = 0;
    std::array<PhoneNumber, 3> phones;
    uint8_t phoneCount = 0;
    bool kept = false; // the server's version a sync kept
};

uint64_t hashOf(std::string_view text) { return text.empty() ? 0 : std::hash<std::string_view>()(text) | 1; }

// Words of a name's key that a near name must share as they are: initials,
// short suffixes and numbers tell people apart.
bool fixedWord(std::string_view word)
{
    return word.size() <= 2 || std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class Links {
public:
    Links(const std::vector<Row> &rows, const NotSame &notSame)
        : rows_(rows), notSame_(notSame), all_(rows.size()), sure_(rows.size()), reasons_(rows.size(), 0)
    {
        std::iota(all_.begin(), all_.end(), 0u);
        std::iota(sure_.begin(), sure_.end(), 0u);
    }

    // Links two rows unless a person said they are two people.
    bool link(uint32_t a, uint32_t b, unsigned reasons, bool sure)
    {
        const int64_t x = rows_[a].id, y = rows_[b].id;
        if (!notSame_.empty() && notSame_.count({std::min(x, y), std::max(x, y)}))
            return false;
        const uint32_t ra = root(all_, a), rb = root(all_, b);
        all_[ra] = rb;
        reasons_[rb] |= reasons_[ra] | reasons;
        if (sure)
            sure_[root(sure_, a)] = root(sure_, b);
        return true;
    }

    std::vector<Group> groups()
    {
        std::vector<uint32_t> size(rows_.size(), 0);
        for (uint32_t r = 0; r < rows_.size(); ++r)
            ++size[root(all_, r)];
        constexpr uint32_t kNone = UINT32_MAX;
        std::vector<uint32_t> at(rows_.size(), kNone); // a root's group in `found`
        std::vector<uint32_t> sureRoot;                // of each group's first row
        std::vector<Group> found;
        for (uint32_t r = 0; r < rows_.size(); ++r) {
            const uint32_t top = root(all_, r);
            if (size[top] < 2)
                continue;
            if (at[top] == kNone) {
                at[top] = uint32_t(found.size());
                found.push_back({{}, reasons_[top], true});
                sureRoot.push_back(root(sure_, r));
            }
            Group &g = found[at[top]];
            g.ids.push_back(rows_[r].id);
            g.sure = g.sure && root(sure_, r) == sureRoot[at[top]];
        }
        for (Group &g : found)
            std::sort(g.ids.begin(), g.ids.end());
        std::sort(found.begin(), found.end(), [](const Group &a, const Group &b) {
            return a.sure != b.sure ? a.sure : a.ids.front() < b.ids.front();
        });
        return found;
    }

private:
    static uint32_t root(std::vector<uint32_t> &parent, uint32_t r)
    {
        while (parent[r] != r)
            r = parent[r] = parent[parent[r]];
        return r;
    }

    const std::vector<Row> &rows_;
    const NotSame &notSame_;
    std::vector<uint32_t> all_, sure_;
    std::vector<unsigned> reasons_;
};

bool differ(uint64_t a, uint64_t b) { return a && b && a != b; }

bool sharePhone(const Row &a, const Row &b)
{
    for (int i = 0; i < a.phoneCount; ++i)
        for (int j = 0; j < b.phoneCount; ++j)
            if (store::samePhone(a.phones[size_t(i)], b.phones[size_t(j)]))
                return true;
    return false;
}

// Whether two rows say different things of one thing: then the same name is
// not enough to be sure.
bool disagree(const Row &a, const Row &b)
{
    return differ(a.address, b.address) || differ(a.city, b.city) || differ(a.zip, b.zip) ||
           differ(a.email, b.email) || (a.phoneCount && b.phoneCount && !sharePhone(a, b));
}

// Sorts the (key, index) pairs and calls `take` with the indexes of each
// run of two or more equal keys.
using Keyed = std::vector<std::pair<uint64_t, uint32_t>>;
template <class Take>
void eachRun(Keyed &keyed, Take take)
{
    std::sort(keyed.begin(), keyed.end());
    std::vector<uint32_t> run;
    for (size_t start = 0, end = 0; start < keyed.size(); start = end) {
        for (end = start + 1; end < keyed.size() && keyed[end].first == keyed[start].first; ++end) {
        }
        if (end - start < 2)
            continue;
        run.clear();
        for (size_t i = start; i < end; ++i)
            run.push_back(keyed[i].second);
        take(run.data(), run.data() + run.size());
    }
}

// The next fixed word of a name's key from `at` on; empty at the end.
std::string_view nextFixed(std::string_view key, size_t &at)
{
    while (at < key.size()) {
        const size_t end = std::min(key.find(' ', at), key.size());
        const std::string_view word = key.substr(at, end - at);
        at = end + 1;
        if (fixedWord(word))
            return word;
    }
    return {};
}

// At most two letters inserted, removed or changed between the keys, and
// the same fixed words in both.
bool near(std::string_view a, std::string_view b)
{
    if (std::max(a.size(), b.size()) - std::min(a.size(), b.size()) > 2)
        return false;
    size_t before[kNearUpTo + 1], now[kNearUpTo + 1];
    std::iota(before, before + b.size() + 1, size_t(0));
    for (size_t i = 1; i <= a.size(); ++i) {
        now[0] = i;
        size_t best = now[0];
        for (size_t j = 1; j <= b.size(); ++j) {
            now[j] = std::min({before[j] + 1, now[j - 1] + 1, before[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            best = std::min(best, now[j]);
        }
        if (best > 2)
            return false;
        std::copy(now, now + b.size() + 1, before);
    }
    if (before[b.size()] > 2)
        return false;
    for (size_t atA = 0, atB = 0;;) {
        const std::string_view wordA = nextFixed(a, atA), wordB = nextFixed(b, atB);
        if (wordA != wordB)
            return false;
        if (wordA.empty())
            return true;
    }
}

// Sorts the words: by their top 16 bits into `scratch`, then each of those
// runs, which fit in the cache; much faster than one sort of millions.
void sortWords(std::vector<uint64_t> &words, std::vector<uint64_t> &scratch)
{
    std::vector<size_t> ends(size_t(1) << 16, 0);
    for (uint64_t w : words)
        ++ends[w >> 48];
    size_t total = 0;
    for (size_t &end : ends) // each run's beginning, for now
        total += std::exchange(end, total);
    scratch.resize(words.size());
    for (uint64_t w : words)
        scratch[ends[w >> 48]++] = w;
    for (size_t run = 0, begin = 0; run < ends.size(); begin = ends[run++])
        std::sort(scratch.begin() + std::ptrdiff_t(begin), scratch.begin() + std::ptrdiff_t(ends[run]));
    words.swap(scratch);
}

// Names a letter apart, or with two letters swapped, share a key with one
// letter left out (or one is the other with a letter left out). Each key gives hashes
// of those, made in a few passes so that memory stays small at millions of
// names; keys that meet in a hash are compared letter by letter.
template <class Found>
void nearNames(const std::vector<std::string_view> &keys, Found found, const std::function<bool()> &carryOn)
{
    constexpr uint64_t kBase = 0x100000001B3ull;
    constexpr int kPasses = 4;
    auto mixed = [](uint64_t h, size_t length) {
        h ^= length * 0x9E3779B97F4A7C15ull;
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 29);
    };
    // Each entry is a hash above the key's number: one word to sort. Hashes
    // that agree by chance in what is left of them are compared in vain.
    const int keyBits = std::max(1, int(std::bit_width(keys.size())));
    const uint64_t keyMask = (uint64_t(1) << keyBits) - 1;
    std::vector<uint64_t> prefix, power, variants, scratch;
    for (int pass = 0; pass < kPasses; ++pass) {
        variants.clear();
        for (uint32_t k = 0; k < keys.size(); ++k) {
            const std::string_view key = keys[k];
            const size_t n = key.size();
            prefix.assign(n + 1, 0);
            power.assign(n + 1, 1);
            for (size_t i = 0; i < n; ++i) {
                prefix[i + 1] = prefix[i] * kBase + uint8_t(key[i]);
                power[i + 1] = power[i] * kBase;
            }
            auto keep = [&](uint64_t h) {
                if (int(h >> 62) == pass)
                    variants.push_back(h << keyBits | k);
            };
            keep(mixed(prefix[n], n));
            for (size_t start = 0; start < n;) {
                const size_t end = std::min(key.find(' ', start), n);
                if (!fixedWord(key.substr(start, end - start)))
                    for (size_t p = start; p < end; ++p) {
                        const uint64_t rest = prefix[n] - prefix[p + 1] * power[n - 1 - p];
                        keep(mixed(prefix[p] * power[n - 1 - p] + rest, n - 1));
                    }
                start = end + 1;
            }
        }
        sortWords(variants, scratch);
        for (size_t start = 0, end = 0; start < variants.size(); start = end) {
            const uint64_t hash = variants[start] >> keyBits;
            for (end = start + 1; end < variants.size() && variants[end] >> keyBits == hash; ++end) {
            }
            const size_t last = std::min(end, start + kCompared);
            for (size_t i = start; i < last; ++i)
                for (size_t j = i + 1; j < last; ++j) {
                    const auto a = uint32_t(variants[i] & keyMask), b = uint32_t(variants[j] & keyMask);
                    if (a != b && near(keys[a], keys[b]))
                        found(a, b);
                }
        }
        if (!carryOn())
            return;
    }
}

struct Cancelled {};

} // namespace

std::string nameKey(std::string_view utf8)
{
    // Kept between calls: a million names need no million buffers.
    thread_local std::string text;
    thread_local std::vector<std::string_view> words;
    text.clear();
    store::appendFolded(utf8, text);
    std::erase_if(text, [](char c) { return c == '\'' || c == '`'; }); // O'Brien is OBrien
    for (char &c : text)
        if (uint8_t(c) < 0x80 && !std::isalnum(uint8_t(c)))
            c = ' ';
    words.clear();
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word(text.data() + at, end - at);
        if (!word.empty() && std::find(kTitles.begin(), kTitles.end(), word) == kTitles.end())
            words.push_back(word);
        at = end + 1;
    }
    std::sort(words.begin(), words.end());
    std::string key;
    for (std::string_view w : words) {
        if (!key.empty())
            key += ' ';
        key += w;
    }
    return key;
}

std::optional<std::vector<Group>> findDuplicates(store::ContactBook &book, const NotSame &notSame,
                                                 const std::function<bool(int percent)> &carryOn)
{
    store::Statement count(book.database(), std::string("select count(*) from ") + store::contacts::kTable);
    count.step();
    const int64_t rowCount = count.integer(0);
    count.reset(); // no read left open on the file
    auto goOn = [&](int percent) { return !carryOn || carryOn(percent); };
    std::vector<Row> rows;
    std::string keyText; // every name's key, one after another
    std::vector<size_t> keyEnds;
    auto keyOf = [&](uint32_t r) {
        const size_t begin = r ? keyEnds[r - 1] : 0;
        return std::string_view(keyText.data() + begin, keyEnds[r] - begin);
    };
    rows.reserve(size_t(std::max<int64_t>(rowCount, 0)));
    keyEnds.reserve(rows.capacity());
    // Compared without regard to blanks around them or to the case of
    // ASCII letters (an FNV-1a hash of the lower case); enough to tell
    // whether two rows disagree.
    auto plainHash = [](std::string_view text) {
        const size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
        if (first == std::string_view::npos)
            return uint64_t(0);
        uint64_t h = 0xCBF29CE484222325ull;
        for (char c : text.substr(first, last - first + 1))
            h = (h ^ uint8_t(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c)) * 0x100000001B3ull;
        return h | 1;
    };
    try {
        book.eachRow([&](int64_t id, const std::array<std::string_view, store::kFieldCount> &fields) {
            auto at = [&](Field f) { return fields[size_t(f)]; };
            Row row;
            row.id = id;
            keyText += nameKey(at(Field::name));
            keyEnds.push_back(keyText.size());
            row.name = hashOf(keyOf(uint32_t(keyEnds.size() - 1)));
            row.address = plainHash(at(Field::ad1));
            row.city = plainHash(at(Field::city));
            row.zip = plainHash(at(Field::zip));
            row.email = plainHash(at(Field::email));
            for (Field f : {Field::homeNo, Field::workNo, Field::mobile})
                if (const auto number = store::phoneNumber(at(f)))
                    row.phones[row.phoneCount++] = *number;
            row.kept = store::startsWithKeptBySync(at(Field::addlInfo));
            rows.push_back(row);
            if (rows.size() % 65536 == 0 && !goOn(int(60 * int64_t(rows.size()) / std::max<int64_t>(rowCount, 1))))
                throw Cancelled();
        });
    } catch (const Cancelled &) {
        return std::nullopt;
    }
    Links links(rows, notSame);
    Keyed keyed;
    keyed.reserve(rows.size());

    // The same name: sure when nothing disagrees, or one is a sync's twin.
    // Rows without a name (or with a title alone) have none to share.
    for (uint32_t r = 0; r < rows.size(); ++r)
        if (rows[r].name)
            keyed.emplace_back(rows[r].name, r);
    eachRun(keyed, [&](const uint32_t *begin, const uint32_t *end) {
        for (const uint32_t *j = begin + 1; j != end; ++j) {
            bool linked = false;
            for (const uint32_t *i = begin; i != j && i != begin + kCompared && !linked; ++i) {
                const Row &a = rows[*i], &b = rows[*j];
                if (a.kept != b.kept)
                    linked = links.link(*i, *j, sameName | keptBySync, true);
                else if (!disagree(a, b))
                    linked = links.link(*i, *j, sameName, true);
            }
            if (!linked)
                links.link(*begin, *j, sameName, false);
        }
    });
    if (!goOn(65))
        return std::nullopt;

    // Near names, among the distinct names long enough to tell: on a thread
    // of their own while the rows are compared below. Their keys lie side
    // by side in one block, as every pass reads them again.
    std::string names;
    std::vector<size_t> starts;
    std::vector<uint32_t> named; // the row of each of them
    for (size_t i = 0; i < keyed.size(); ++i) {
        const uint32_t r = keyed[i].second;
        const std::string_view key = keyOf(r);
        if ((i == 0 || keyed[i].first != keyed[i - 1].first) && key.size() >= kNearFrom && key.size() <= kNearUpTo) {
            starts.push_back(names.size());
            names += key;
            named.push_back(r);
        }
    }
    starts.push_back(names.size());
    std::vector<std::string_view> distinct;
    for (size_t i = 0; i + 1 < starts.size(); ++i)
        distinct.emplace_back(names.data() + starts[i], starts[i + 1] - starts[i]);
    std::atomic<int> passes{0};
    std::atomic<bool> stop{false};
    auto nearPairs = std::async(std::launch::async, [&] {
        std::vector<std::pair<uint32_t, uint32_t>> pairs;
        nearNames(
            distinct, [&](uint32_t a, uint32_t b) { pairs.emplace_back(named[a], named[b]); },
            [&] {
                ++passes;
                return !stop;
            });
        return pairs;
    });
    auto cancel = [&] {
        stop = true;
        nearPairs.wait();
        return std::nullopt;
    };

    // The same e-mail address.
    keyed.clear();
    for (uint32_t r = 0; r < rows.size(); ++r)
        if (rows[r].email)
            keyed.emplace_back(rows[r].email, r);
    eachRun(keyed, [&](const uint32_t *begin, const uint32_t *end) {
        for (const uint32_t *j = begin + 1; j != end; ++j)
            for (const uint32_t *i = begin; i != j && i != begin + kCompared && !links.link(*i, *j, sameEmail, true); ++i) {
            }
    });
    if (!goOn(70))
        return cancel();

    // The same telephone number: numbers that end in the same seven digits
    // are compared.
    keyed.clear();
    for (uint32_t r = 0; r < rows.size(); ++r)
        for (uint32_t p = 0; p < rows[r].phoneCount; ++p)
            keyed.emplace_back(rows[r].phones[p].digits % 10'000'000, r << 2 | p); // the row, and which number
    auto phone = [&](uint32_t n) -> const PhoneNumber & { return rows[n >> 2].phones[n & 3]; };
    eachRun(keyed, [&](const uint32_t *begin, const uint32_t *end) {
        for (const uint32_t *j = begin + 1; j != end; ++j)
            for (const uint32_t *i = begin; i != j && i != begin + kCompared; ++i)
                if ((*i >> 2) != (*j >> 2) && store::samePhone(phone(*i), phone(*j)) &&
                    links.link(*i >> 2, *j >> 2, samePhone, true))
                    break;
    });

    while (nearPairs.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        if (!goOn(75 + 5 * passes))
            return cancel();
    for (const auto &[a, b] : nearPairs.get())
        links.link(a, b, nearName, false);
    if (!goOn(99))
        return std::nullopt;
    return links.groups();
}

QString reasonText(unsigned reasons)
{
    const std::pair<Reason, const char *> kTexts[] = {
        {sameName, QT_TRANSLATE_NOOP("duplicates", "the same name")},
        {samePhone, QT_TRANSLATE_NOOP("duplicates", "the same telephone number")},
        {sameEmail, QT_TRANSLATE_NOOP("duplicates", "the same e-mail address")},
        {keptBySync, QT_TRANSLATE_NOOP("duplicates", "a version kept by sync")},
        {nearName, QT_TRANSLATE_NOOP("duplicates", "nearly the same name")},
    };
    QStringList texts;
    for (const auto &[reason, text] : kTexts)
        if (reasons & reason)
            texts << QCoreApplication::translate("duplicates", text);
    return texts.join(QStringLiteral(", "));
}

} // namespace duplicates
