#include "store/contact_snapshot.h"

#include "store/contact_table.h"
#include "store/text_order.h"

#include <algorithm>
#include <cctype>

namespace store {

ContactSnapshot::ContactSnapshot(const std::string &path)
{
    Database db(path, Database::Mode::ReadOnly);
    if (auto problem = contacts::checkShape(db))
        throw StoreError(-1, problem->toStdString());
    Statement all(db, kCommandSql);
    const int count = all.columnCount();
    for (int c = 0; c < count; ++c)
        columns_.emplace_back(all.columnName(c));
    starts_.push_back(0);
    uint32_t rows = 0;
    while (all.step()) {
        for (int c = 0; c < count; ++c) {
            values_.append(all.text(c));
            starts_.push_back(values_.size());
        }
        order_.push_back(rows++);
    }
    // SQLite orders by bytes; the contact list orders as people read, and
    // the report follows the list. Equal names keep the command's order.
    const int name = column(contacts::column::name);
    TextOrder().sort(order_, [&](uint32_t row) { return stored(row, name); });
}

int ContactSnapshot::column(std::string_view name) const
{
    auto same = [](std::string_view a, std::string_view b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
        });
    };
    for (size_t c = 0; c < columns_.size(); ++c) {
        if (same(columns_[c], name))
            return int(c);
    }
    return -1;
}

std::string_view ContactSnapshot::stored(uint32_t row, int column) const
{
    if (column < 0)
        return {};
    size_t i = size_t(row) * columns_.size() + size_t(column);
    return std::string_view(values_).substr(starts_[i], starts_[i + 1] - starts_[i]);
}

std::string_view ContactSnapshot::cell(size_t row, int column) const { return stored(order_[row], column); }

QString ContactSnapshot::text(size_t row, int column) const
{
    std::string_view v = cell(row, column);
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

} // namespace store
