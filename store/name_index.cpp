#include "store/name_index.h"

#include "store/contact.h"

#include <algorithm>
#include <functional>

namespace store {

uint64_t NameIndex::keyHash(std::string_view utf8)
{
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return (unsigned char)c < 0x80; });
    if (!ascii) {
        const QByteArray key = nameKey(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))).toUtf8();
        return std::hash<std::string_view>()(std::string_view(key.constData(), size_t(key.size())));
    }
    // QString::trimmed takes off the same blanks from ASCII text.
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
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
    Statement all(db, "select rowid, fvq_zd_name from zendrel where fvq_zd_name is not null");
    while (all.step())
        index.entries_.emplace_back(keyHash(all.text(1)), all.integer(0));
    std::sort(index.entries_.begin(), index.entries_.end());
    return index;
}

uint64_t NameIndex::keyHash(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    return keyHash(std::string_view(utf8.constData(), size_t(utf8.size())));
}

std::vector<int64_t> NameIndex::candidates(const QString &name) const
{
    const uint64_t hash = keyHash(name);
    auto from = std::lower_bound(entries_.begin(), entries_.end(), std::pair(hash, INT64_MIN));
    std::vector<int64_t> rows;
    for (; from != entries_.end() && from->first == hash; ++from)
        rows.push_back(from->second);
    return rows;
}

void NameIndex::add(int64_t rowid, const QString &name)
{
    const std::pair entry(keyHash(name), rowid);
    entries_.insert(std::lower_bound(entries_.begin(), entries_.end(), entry), entry);
}

void NameIndex::remove(int64_t rowid, const QString &name)
{
    const std::pair entry(keyHash(name), rowid);
    auto at = std::lower_bound(entries_.begin(), entries_.end(), entry);
    if (at != entries_.end() && *at == entry)
        entries_.erase(at);
}

} // namespace store
