/*
 * Keeps, in memory, the hash of each contact's name key paired with its row id, so the rows
 * holding a name can be found without SQL. `read` loads every named row of zendrel into the sorted
 * `entries_`. `add` and `remove` then keep the three tiers up to date as rows change. `candidates`
 * searches all three tiers and leaves the final name comparison to the caller.
 */
#include "store/name_index.h"

#include "store/contact.h"
#include "store/fields.h"

#include <algorithm>
#include <functional>
#include <tuple>

namespace store {

uint64_t NameIndex::keyHash(std::string_view utf8)
{
    // Text with any non-ASCII byte goes through nameKey on a QString; only pure ASCII takes the
    // cheaper path below.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return (unsigned char)c < 0x80; });
    if (!ascii) {
        const QByteArray key = nameKey(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))).toUtf8();
        return std::hash<std::string_view>()(std::string_view(key.constData(), size_t(key.size())));
    }
    // QString::trimmed takes off the same blanks from ASCII text.
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    // Blanks here are the space and the control characters from tab to carriage return.
    while (!utf8.empty() && blank(utf8.front()))
        utf8.remove_prefix(1);
    while (!utf8.empty() && blank(utf8.back()))
        utf8.remove_suffix(1);
    std::string key(utf8);
    for (char &c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return std::hash<std::string_view>()(key);
}

NameIndex NameIndex::read(const Database &db)
{
    NameIndex index;
    const std::string name = contacts::column::name;
    Statement all(db, "select rowid, " + name + " from zendrel where " + name + " is not null");
    while (all.step())
        index.entries_.emplace_back(keyHash(all.text(1)), all.integer(0));
    // Pairs sort by hash and then by row id, so every entry for one hash sits in one run that
    // `stretch` can find.
    std::sort(index.entries_.begin(), index.entries_.end());
    return index;
}

uint64_t NameIndex::keyHash(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    return keyHash(std::string_view(utf8.constData(), size_t(utf8.size())));
}

namespace {

// Compares by hash only, so that lower_bound can search with a bare hash.
bool hashBefore(const std::pair<uint64_t, int64_t> &e, uint64_t hash) { return e.first < hash; }

// The entries of one hash: a short stretch of a vector sorted by hash.
template <class Vector>
auto stretch(Vector &entries, uint64_t hash)
{
    auto from = std::lower_bound(entries.begin(), entries.end(), hash, hashBefore);
    auto to = from;
    // The run for one hash is short, so it is walked entry by entry from the first match.
    while (to != entries.end() && to->first == hash)
        ++to;
    return std::pair(from, to);
}

} // namespace

std::vector<int64_t> NameIndex::candidates(const QString &name) const
{
    const uint64_t hash = keyHash(name);
    std::vector<int64_t> rows;
    // Entries marked kGone in the sorted tiers are skipped; `added_` is unsorted, so it is scanned
    // in full.
    for (const auto *entries : {&entries_, &recent_}) {
        const auto [from, to] = stretch(*entries, hash);
        for (auto e = from; e != to; ++e)
            if (e->second != kGone)
                rows.push_back(e->second);
    }
    for (const Entry &e : added_)
        if (e.first == hash)
            rows.push_back(e.second);
    // Rows come from three tiers, so they are sorted here to give row id order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void NameIndex::merge(std::vector<Entry> &into, std::vector<Entry> &from)
{
    const size_t middle = into.size();
    into.insert(into.end(), from.begin(), from.end());
    // inplace_merge needs both halves sorted: `into` is kept sorted, and the caller sorts `from`
    // before handing it over.
    std::inplace_merge(into.begin(), into.begin() + ptrdiff_t(middle), into.end());
    from.clear();
}

void NameIndex::add(int64_t rowid, const QString &name)
{
    added_.emplace_back(keyHash(name), rowid);
    // Only every 64th add sorts and merges; for example, the 64th add moves all 64 entries into
    // `recent_` at once.
    if (added_.size() < 64)
        return;
    std::sort(added_.begin(), added_.end());
    merge(recent_, added_);
    // Once `recent_` reaches 4096 entries, it is folded into the large `entries_` in one merge.
    if (recent_.size() >= 4096)
        merge(entries_, recent_);
}

void NameIndex::remove(int64_t rowid, const QString &name)
{
    const uint64_t hash = keyHash(name);
    // An exact (hash, row id) match is needed; a row that was never added is not found in any
    // tier, and nothing changes.
    if (const auto e = std::find(added_.begin(), added_.end(), Entry(hash, rowid)); e != added_.end()) {
        added_.erase(e);
        return;
    }
    auto [from, to] = stretch(recent_, hash);
    for (auto e = from; e != to; ++e)
        if (e->second == rowid) {
            recent_.erase(e);
            return;
        }
    std::tie(from, to) = stretch(entries_, hash);
    for (auto e = from; e != to; ++e)
        if (e->second == rowid) {
            // Erasing from the large vector would shift every later entry, so the entry is marked
            // instead. Only the hash orders the runs, so marking keeps the search working.
            e->second = kGone;
            ++gone_;
            break;
        }
    // The sweep runs only when more than 4096 entries and more than a quarter of `entries_` are
    // gone; for example, 5000 gone out of 16000.
    if (gone_ > 4096 && gone_ > entries_.size() / 4) {
        std::erase_if(entries_, [](const Entry &e) { return e.second == kGone; });
        gone_ = 0;
    }
}

} // namespace store
