#include "text_order.h"

#include <QCollatorSortKey>
#include <QString>

#include <algorithm>

namespace store {

TextOrder::TextOrder() : collator_(QLocale())
{
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

void TextOrder::sort(std::vector<uint32_t> &rows, const std::function<QString(uint32_t)> &text) const
{
    // One key per row, then plain key comparisons: far fewer collator calls
    // than comparing texts pairwise.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(rows.size());
    for (uint32_t row : rows)
        keys.push_back(collator_.sortKey(text(row)));
    std::vector<uint32_t> positions(rows.size());
    for (uint32_t i = 0; i < positions.size(); ++i)
        positions[i] = i;
    std::stable_sort(positions.begin(), positions.end(),
                     [&](uint32_t a, uint32_t b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<uint32_t> sorted(rows.size());
    for (size_t i = 0; i < positions.size(); ++i)
        sorted[i] = rows[positions[i]];
    rows.swap(sorted);
}

} // namespace store
