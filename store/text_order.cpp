#include "text_order.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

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

void TextOrder::sort(std::vector<uint32_t> &rows, const std::function<std::string_view(uint32_t)> &text) const
{
    // Each distinct text is ordered once; the rows then follow their text's
    // rank in one stable counting pass. Address books repeat names and
    // cities many times over.
    std::unordered_map<std::string_view, uint32_t> ids;
    ids.reserve(rows.size() / 4 + 16);
    std::vector<std::string_view> distinct;
    std::vector<uint32_t> idOf(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string_view t = text(rows[i]);
        auto [it, added] = ids.try_emplace(t, uint32_t(distinct.size()));
        if (added)
            distinct.push_back(t);
        idOf[i] = it->second;
    }
    ids = {};

    std::vector<uint32_t> byText(distinct.size());
    for (uint32_t d = 0; d < byText.size(); ++d)
        byText[d] = d;
    std::sort(byText.begin(), byText.end(),
              [&](uint32_t a, uint32_t b) { return compare(distinct[a], distinct[b]) < 0; });
    std::vector<uint32_t> rankOf(distinct.size());
    uint32_t rank = 0;
    for (size_t i = 0; i < byText.size(); ++i) {
        if (i > 0 && compare(distinct[byText[i - 1]], distinct[byText[i]]) != 0)
            ++rank;
        rankOf[byText[i]] = rank;
    }

    std::vector<uint32_t> start(size_t(rank) + 2, 0);
    for (uint32_t id : idOf)
        ++start[rankOf[id] + 1];
    for (size_t r = 1; r < start.size(); ++r)
        start[r] += start[r - 1];
    std::vector<uint32_t> sorted(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        sorted[start[rankOf[idOf[i]]]++] = rows[i];
    rows.swap(sorted);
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
