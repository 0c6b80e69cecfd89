/*
 * Holds a name-ordered, unchanging copy of the contact table: every field of every row is appended
 * to one string, with the start of each cell kept beside it. order_ maps a position in name order
 * to a stored row, so cell goes through order_ and then stored. The full constructor reads every
 * row. firstRows reads only names inside one transaction, sorts them, and then reads full rows for
 * the first `count`.
 */
#include "reading/contact_snapshot.h"

#include "reading/text_order.h"
#include "store/contact_book.h"
#include "store/contact_table.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace store {

namespace {
// Every field, in the order of the table's columns.
constexpr std::array<Field, kFieldCount> kEveryField = [] {
    // Field(f) for each f from 0 to kFieldCount - 1, in rising order.
    std::array<Field, kFieldCount> fields{};
    for (int f = 0; f < kFieldCount; ++f)
        fields[size_t(f)] = Field(f);
    return fields;
}();

// The address book file at `path`, opened read-only, once its shape is checked.
struct OpenBook {
    explicit OpenBook(const std::string &path) : db(path, Database::Mode::ReadOnly)
    {
        // A shape problem is thrown as StoreError before any ContactBook exists, which is why the
        // book is an optional filled afterwards.
        if (auto problem = contacts::checkShape(db))
            throw StoreError(-1, problem->toStdString());
        book.emplace(db);
    }
    // db is declared before book, so it is built first and destroyed last, outliving the book that
    // uses it.
    Database db;
    std::optional<ContactBook> book;
};
} // namespace

ContactSnapshot::ContactSnapshot()
{
    columns_.assign(contacts::kColumns.begin(), contacts::kColumns.end());
    // The leading 0 lets cell i span starts_[i] to starts_[i + 1], including cell 0.
    starts_.push_back(0);
}

void ContactSnapshot::append(std::span<const std::string_view> fields)
{
    for (const std::string_view value : fields) {
        values_.append(value);
        starts_.push_back(values_.size());
    }
    // Each new row's order entry is its own stored index; sorting permutes these indexes later.
    order_.push_back(uint32_t(order_.size()));
}

ContactSnapshot::ContactSnapshot(const std::string &path) : ContactSnapshot()
{
    OpenBook open(path);
    open.book->eachRow(kEveryField, INT64_MIN, INT64_MAX,
                       [&](int64_t, std::span<const std::string_view> fields) { append(fields); });
    total_ = order_.size();
    // SQLite orders by bytes; the contact list orders as people read, and
    // the report follows the list. Equal names keep the table's order.
    const int name = int(Field::name);
    TextOrder().sort(order_, [&](uint32_t row) { return stored(row, name); });
}

ContactSnapshot ContactSnapshot::firstRows(const std::string &path, size_t count)
{
    OpenBook open(path);
    Transaction reading(open.db, false); // the names and the rows of one moment
    std::vector<int64_t> rowids;
    std::string names;
    std::vector<size_t> ends;
    constexpr Field kName[] = {Field::name};
    // The names are packed into one string with their end offsets, so the full rows are never held
    // in memory.
    open.book->eachRow(kName, [&](int64_t id, std::span<const std::string_view> name) {
        rowids.push_back(id);
        names.append(name[0]);
        ends.push_back(names.size());
    });
    std::vector<uint32_t> order(rowids.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // For names "Bo" and "Al", ends are {2, 4}, so i = 1 gives substr(2, 2), which is "Al".
    TextOrder().sort(order, [&](uint32_t i) {
        const size_t begin = i ? ends[i - 1] : 0;
        return std::string_view(names).substr(begin, ends[i] - begin);
    });

    ContactSnapshot first;
    first.total_ = rowids.size();
    // total_ counts every row, while only min(count, rows) full rows are read.
    for (size_t i = 0; i < std::min(count, order.size()); ++i)
        open.book->readRow(rowids[order[i]], kEveryField,
                           [&](int64_t, std::span<const std::string_view> fields) { first.append(fields); });
    return first;
}

int ContactSnapshot::column(std::string_view name) const
{
    auto same = [](std::string_view a, std::string_view b) {
        // The four-iterator std::equal also requires equal lengths; case is folded byte by byte,
        // with an unsigned char cast for std::tolower.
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
    // A negative column, such as -1 from column, reads as empty.
    if (column < 0)
        return {};
    // With 3 columns, stored row 2 column 1 gives i = 7, the text from starts_[7] to starts_[8].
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
