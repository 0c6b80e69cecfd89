#include "duplicates/duplicate_finder.h"

#include "store/phone_number.h"
#include "store/search_text.h"
#include "store/sync_state.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cstring>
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
    // Hashes of the folded address, city, postcode and e-mail; 0 for empty.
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
        std::vector<std::vector<uint32_t>> members(rows_.size());
        for (uint32_t r = 0; r < rows_.size(); ++r)
            members[root(all_, r)].push_back(r);
        std::vector<Group> found;
        for (uint32_t r = 0; r < rows_.size(); ++r) {
            if (members[r].size() < 2)
                continue;
            Group g;
            g.reasons = reasons_[r];
            g.sure = true;
            const uint32_t sureRoot = root(sure_, members[r].front());
            for (uint32_t m : members[r]) {
                g.ids.push_back(rows_[m].id);
                g.sure = g.sure && root(sure_, m) == sureRoot;
            }
            std::sort(g.ids.begin(), g.ids.end());
            found.push_back(std::move(g));
        }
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

// Calls `take` with each run of equal keys, as positions in `order`
// sorted by `key`.
template <class Key, class Take>
void eachRun(std::vector<uint32_t> &order, Key key, Take take)
{
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b) || (key(a) == key(b) && a < b); });
    for (size_t start = 0, end = 0; start < order.size(); start = end) {
        for (end = start + 1; end < order.size() && key(order[end]) == key(order[start]); ++end) {
        }
        if (end - start > 1)
            take(order.data() + start, order.data() + end);
    }
}

// Words, space-separated, of a name's key.
std::vector<std::string_view> wordsOf(std::string_view key)
{
    std::vector<std::string_view> words;
    for (size_t at = 0; at < key.size();) {
        const size_t end = std::min(key.find(' ', at), key.size());
        words.push_back(key.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// At most two letters inserted, removed or changed between the keys, and
// the same fixed words in both.
bool near(std::string_view a, std::string_view b)
{
    auto fixed = [](std::string_view key) {
        std::vector<std::string_view> words = wordsOf(key);
        std::erase_if(words, [](std::string_view w) { return !fixedWord(w); });
        return words;
    };
    if (fixed(a) != fixed(b))
        return false;
    std::vector<size_t> before(b.size() + 1), now(b.size() + 1);
    std::iota(before.begin(), before.end(), size_t(0));
    for (size_t i = 1; i <= a.size(); ++i) {
        now[0] = i;
        size_t best = now[0];
        for (size_t j = 1; j <= b.size(); ++j) {
            now[j] = std::min({before[j] + 1, now[j - 1] + 1, before[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            best = std::min(best, now[j]);
        }
        if (best > 2)
            return false;
        std::swap(before, now);
    }
    return before[b.size()] <= 2;
}

// Names a letter apart, or with two letters swapped, share a key with one
// letter left out (or one is the other with a letter left out). Each key gives hashes
// of those, made in a few passes so that memory stays small at millions of
// names; keys that meet in a hash are compared letter by letter.
template <class Found>
void nearNames(const std::vector<std::string_view> &keys, Found found, const std::function<bool()> &carryOn)
{
    constexpr uint64_t kBase = 0x100000001B3ull;
    constexpr int kPasses = 8;
    auto mixed = [](uint64_t h, size_t length) {
        h ^= length * 0x9E3779B97F4A7C15ull;
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 29);
    };
    std::vector<uint64_t> prefix, power;
    std::vector<std::pair<uint64_t, uint32_t>> variants;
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
                if (int(h >> 61) == pass)
                    variants.emplace_back(h, k);
            };
            keep(mixed(prefix[n], n));
            size_t wordStart = 0;
            for (size_t p = 0; p < n; ++p) {
                if (key[p] == ' ') {
                    wordStart = p + 1;
                    continue;
                }
                const size_t wordEnd = std::min(key.find(' ', p), n);
                if (fixedWord(key.substr(wordStart, wordEnd - wordStart)))
                    continue;
                const uint64_t rest = prefix[n] - prefix[p + 1] * power[n - 1 - p];
                keep(mixed(prefix[p] * power[n - 1 - p] + rest, n - 1));
            }
        }
        std::sort(variants.begin(), variants.end());
        for (size_t start = 0, end = 0; start < variants.size(); start = end) {
            for (end = start + 1; end < variants.size() && variants[end].first == variants[start].first; ++end) {
            }
            const size_t last = std::min(end, start + kCompared);
            for (size_t i = start; i < last; ++i)
                for (size_t j = i + 1; j < last; ++j)
                    if (variants[i].second != variants[j].second &&
                        near(keys[variants[i].second], keys[variants[j].second]))
                        found(variants[i].second, variants[j].second);
        }
        if (!carryOn())
            return;
    }
}

struct Cancelled {};

} // namespace

std::string nameKey(std::string_view utf8)
{
    std::string text;
    store::appendFolded(utf8, text);
    std::vector<std::string> words;
    std::string word;
    auto endWord = [&] {
        if (!word.empty() && std::find(kTitles.begin(), kTitles.end(), word) == kTitles.end())
            words.push_back(word);
        word.clear();
    };
    for (char c : text) {
        if (c == '\'' || c == '`')
            continue; // O'Brien is OBrien
        if (uint8_t(c) >= 0x80 || std::isalnum(uint8_t(c)))
            word += c;
        else
            endWord();
    }
    endWord();
    std::sort(words.begin(), words.end());
    std::string key;
    for (const std::string &w : words)
        key += (key.empty() ? "" : " ") + w;
    return key;
}

std::optional<std::vector<Group>> findDuplicates(store::ContactBook &book, const NotSame &notSame,
                                                 const std::function<bool(int percent)> &carryOn)
{
    store::Statement count(book.database(), "select count(*) from zendrel");
    count.step();
    const int64_t rowCount = count.integer(0);
    count.reset(); // no read left open on the file
    auto goOn = [&](int percent) { return !carryOn || carryOn(percent); };
    std::vector<Row> rows;
    std::vector<std::string> keys;
    rows.reserve(size_t(std::max<int64_t>(rowCount, 0)));
    keys.reserve(rows.capacity());
    std::string buffer;
    auto foldedHash = [&](std::string_view text) {
        buffer.clear();
        store::appendFolded(text, buffer);
        const size_t first = buffer.find_first_not_of(" \t"), last = buffer.find_last_not_of(" \t");
        return first == std::string::npos ? 0 : hashOf(std::string_view(buffer).substr(first, last - first + 1));
    };
    const std::string_view keptNote(store::kKeptBySync, std::strlen(store::kKeptBySync));
    try {
        book.eachRow([&](int64_t id, const std::array<std::string_view, store::kFieldCount> &fields) {
            auto at = [&](Field f) { return fields[size_t(f)]; };
            Row row;
            row.id = id;
            keys.push_back(nameKey(at(Field::name)));
            row.name = hashOf(keys.back());
            row.address = foldedHash(at(Field::ad1));
            row.city = foldedHash(at(Field::city));
            row.zip = foldedHash(at(Field::zip));
            row.email = foldedHash(at(Field::email));
            for (Field f : {Field::homeNo, Field::workNo, Field::mobile})
                if (const auto number = store::phoneNumber(at(f)))
                    row.phones[row.phoneCount++] = *number;
            row.kept = at(Field::addlInfo).starts_with(keptNote);
            rows.push_back(row);
            if (rows.size() % 65536 == 0 && !goOn(int(60 * int64_t(rows.size()) / std::max<int64_t>(rowCount, 1))))
                throw Cancelled();
        });
    } catch (const Cancelled &) {
        return std::nullopt;
    }
    Links links(rows, notSame);
    std::vector<uint32_t> order(rows.size());

    // The same name: sure when nothing disagrees, or one is a sync's twin.
    std::iota(order.begin(), order.end(), 0u);
    eachRun(order, [&](uint32_t r) { return rows[r].name; }, [&](const uint32_t *begin, const uint32_t *end) {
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

    // The same e-mail address.
    order.clear();
    for (uint32_t r = 0; r < rows.size(); ++r)
        if (rows[r].email)
            order.push_back(r);
    eachRun(order, [&](uint32_t r) { return rows[r].email; }, [&](const uint32_t *begin, const uint32_t *end) {
        for (const uint32_t *j = begin + 1; j != end; ++j)
            for (const uint32_t *i = begin; i != j && i != begin + kCompared && !links.link(*i, *j, sameEmail, true); ++i) {
            }
    });
    if (!goOn(70))
        return std::nullopt;

    // The same telephone number: numbers that end in the same seven digits
    // are compared.
    std::vector<uint32_t> numbers; // row << 2 | which phone
    for (uint32_t r = 0; r < rows.size(); ++r)
        for (uint32_t p = 0; p < rows[r].phoneCount; ++p)
            numbers.push_back(r << 2 | p);
    auto phone = [&](uint32_t n) -> const PhoneNumber & { return rows[n >> 2].phones[n & 3]; };
    eachRun(numbers, [&](uint32_t n) { return phone(n).digits % 10000000; }, [&](const uint32_t *begin, const uint32_t *end) {
        for (const uint32_t *j = begin + 1; j != end; ++j)
            for (const uint32_t *i = begin; i != j && i != begin + kCompared; ++i)
                if ((*i >> 2) != (*j >> 2) && store::samePhone(phone(*i), phone(*j)) &&
                    links.link(*i >> 2, *j >> 2, samePhone, true))
                    break;
    });
    if (!goOn(75))
        return std::nullopt;

    // Near names, among the distinct names long enough to tell.
    order.resize(rows.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return rows[a].name < rows[b].name; });
    std::vector<std::string_view> distinct;
    std::vector<uint32_t> named; // the row of each of them
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string &key = keys[order[i]];
        if ((i == 0 || rows[order[i]].name != rows[order[i - 1]].name) && key.size() >= kNearFrom &&
            key.size() <= kNearUpTo) {
            distinct.push_back(key);
            named.push_back(order[i]);
        }
    }
    int pass = 0;
    bool cancelled = false;
    nearNames(
        distinct, [&](uint32_t a, uint32_t b) { links.link(named[a], named[b], nearName, false); },
        [&] { return !(cancelled = !goOn(75 + 3 * ++pass)); });
    if (cancelled)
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
