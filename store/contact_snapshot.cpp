/*
 * Loads the contact table into one text arena, with the offset where each cell starts, plus a row
 * order sorted by name for display. The constructor reads every row; firstRows sorts just the
 * names, then fetches the full rows of the first few in that order. Both check the table's shape
 * first, and nameColumns must run before append, which walks the named columns and extends the
 * offsets.
 */
#include "store/contact_snapshot.h"

#include "store/contact_table.h"
#include "store/text_order.h"

#include <algorithm>
#include <cctype>

namespace store {

namespace {
constexpr char kEveryRow[] = "select * from zendrel";

void checkShape(Database &db)
{
    // A shape problem becomes a StoreError with code -1, so callers handle it like any other store
    // failure.
    if (auto problem = contacts::checkShape(db))
        throw StoreError(-1, problem->toStdString());
}
} // namespace

void ContactSnapshot::nameColumns(const Statement &rows)
{
    for (int c = 0; c < rows.columnCount(); ++c)
        columns_.emplace_back(rows.columnName(c));
    // The leading zero lets cell i span starts_[i] to starts_[i + 1], with no special case for the
    // first cell.
    starts_.push_back(0);
}

void ContactSnapshot::append(const Statement &row)
{
    for (int c = 0; c < int(columns_.size()); ++c) {
        values_.append(row.text(c));
        starts_.push_back(values_.size());
    }
    // order_ starts as the identity; the constructor sorts it afterwards, while in firstRows the
    // rows already arrive in name order.
    order_.push_back(uint32_t(order_.size()));
}

ContactSnapshot::ContactSnapshot(const std::string &path)
{
    Database db(path, Database::Mode::ReadOnly);
    checkShape(db);
    Statement all(db, kEveryRow);
    nameColumns(all);
    while (all.step())
        append(all);
    total_ = order_.size();
    // SQLite orders by bytes; the contact list orders as people read, and
    // the report follows the list. Equal names keep the table's order.
    const int name = column(contacts::column::name);
    TextOrder().sort(order_, [&](uint32_t row) { return stored(row, name); });
}

ContactSnapshot ContactSnapshot::firstRows(const std::string &path, size_t count)
{
    Database db(path, Database::Mode::ReadOnly);
    checkShape(db);
    Transaction reading(db, false); // the names and the rows of one moment
    std::vector<int64_t> rowids;
    std::string names;
    std::vector<size_t> ends;
    Statement listed(db, "select rowid, fvq_zd_name from zendrel");
    while (listed.step()) {
        rowids.push_back(listed.integer(0));
        names.append(listed.text(1));
        ends.push_back(names.size());
    }
    std::vector<uint32_t> order(rowids.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    TextOrder().sort(order, [&](uint32_t i) {
        const size_t begin = i ? ends[i - 1] : 0;
        return std::string_view(names).substr(begin, ends[i] - begin);
    });

    ContactSnapshot first;
    first.total_ = rowids.size();
    Statement one(db, std::string(kEveryRow) + " where rowid = ?1");
    first.nameColumns(one);
    // Rows are fetched one by one in name order; a rowid that finds no row is skipped, and reset
    // lets the statement be bound again.
    for (size_t i = 0; i < std::min(count, order.size()); ++i) {
        one.bind(1, rowids[order[i]]);
        if (one.step())
            first.append(one);
        one.reset();
    }
    return first;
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
    // With 14 columns, row 2, column 3 gives i = 31, the cell running from starts_[31] to
    // starts_[32].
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
