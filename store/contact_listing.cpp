#include "store/contact_listing.h"

#include "store/phone_number.h"
#include "store/search_text.h"

#include <QCoreApplication>

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace store {
namespace {

// Why the list stops: more text than its 32-bit offsets reach.
std::string tooLarge()
{
    return QCoreApplication::translate("store", "The address book is too large to list.").toStdString();
}

// The statement of the contact list; the order comes from the text order in
// memory, as SQLite's own order is byte-wise.
constexpr char kListSql[] =
    "select rowid, fvq_zd_name, fvq_zd_home_no, fvq_zd_work_no, fvq_zd_mobile, "
    "fvq_zd_Ad1, fvq_zd_Ad2, fvq_zd_City, fvq_zd_email, fvq_zd_addl_info from zendrel";
const std::string kRangeSql = std::string(kListSql) + " where rowid between ?1 and ?2";

// The row ids from `low` to `high` handed out a stretch at a time from both
// ends, until the ends meet; the first and the last stretch reach to the
// smallest and the largest row id there can be, for rows added meanwhile.
class Stretches {
public:
    Stretches(int64_t low, int64_t high)
        : low_(low), span_(uint64_t(high) - uint64_t(low)), step_(std::max<uint64_t>(span_ / kCount, 1))
    {
    }
    std::optional<std::pair<int64_t, int64_t>> takeLow()
    {
        const std::lock_guard lock(mutex_);
        if (done_)
            return {};
        const uint64_t from = nextLow_, to = from + std::min(step_ - 1, lastHigh_ - from);
        done_ = to == lastHigh_;
        nextLow_ = to + 1;
        return stretch(from, to);
    }
    std::optional<std::pair<int64_t, int64_t>> takeHigh()
    {
        const std::lock_guard lock(mutex_);
        if (done_)
            return {};
        const uint64_t to = lastHigh_, from = to - std::min(step_ - 1, to - nextLow_);
        done_ = from == nextLow_;
        lastHigh_ = from - 1;
        return stretch(from, to);
    }
    // Hands out no more: the other end failed.
    void stop()
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }

private:
    static constexpr uint64_t kCount = 64; // stretches in all
    std::pair<int64_t, int64_t> stretch(uint64_t from, uint64_t to) const
    {
        return {from == 0 ? INT64_MIN : int64_t(uint64_t(low_) + from), to == span_ ? INT64_MAX : int64_t(uint64_t(low_) + to)};
    }

    std::mutex mutex_;
    const int64_t low_;
    const uint64_t span_, step_;
    // Offsets from `low_`: the first and the last that no end has taken.
    uint64_t nextLow_ = 0, lastHigh_ = span_;
    bool done_ = false;
};
} // namespace

std::string_view ContactListing::cell(size_t row, int c) const
{
    size_t i = row * kReadCells + size_t(c);
    uint32_t begin = i == 0 ? 0 : ends_[i - 1];
    return {arena_.data() + begin, ends_[i] - begin};
}

std::string_view ContactListing::searchText(size_t row) const
{
    const uint64_t begin = row == 0 ? 0 : searchEnds_[row - 1];
    return {searchArena_.data() + begin, size_t(searchEnds_[row] - begin)};
}

void ContactListing::foldUpTo(size_t end)
{
    end = std::min(end, size());
    if (searchEnds_.size() >= end)
        return;
    if (searchEnds_.capacity() == 0) {
        // Room for every row there is and the rows that Saves add later;
        // folding keeps the size of most text.
        searchEnds_.reserve(rowids_.capacity());
        searchArena_.reserve(arena_.capacity() + rowids_.capacity() * kReadCells);
    }
    std::string folding;
    for (size_t row = searchEnds_.size(); row < end; ++row) {
        folding.clear();
        for (int c = 0; c < kReadCells; ++c) {
            appendFolded(cell(row, c), folding);
            if (c >= 1 && c <= 3) // the telephone numbers: their digits too, for a number typed any way
                folding += ' ' + digitsOf(cell(row, c));
            folding += '\n'; // a typed word holds no line break, so it never spans two fields
        }
        searchArena_.insert(searchArena_.end(), folding.begin(), folding.end());
        searchEnds_.push_back(searchArena_.size());
    }
}

QString ContactListing::text(size_t row, int c) const
{
    std::string_view v = cell(row, c);
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

std::string_view ContactListing::bounded(std::string_view utf8)
{
    if (utf8.size() <= kMaxCellBytes)
        return utf8;
    size_t end = kMaxCellBytes;
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end; // a continuation byte: the character began before it
    return utf8.substr(0, end);
}

void ContactListing::append(int64_t rowid, const std::string_view (&given)[kReadCells])
{
    std::string_view cells[kReadCells];
    size_t added = 0;
    for (int c = 0; c < kReadCells; ++c) {
        cells[c] = bounded(given[c]);
        added += cells[c].size();
    }
    if (arena_.size() + added > UINT32_MAX)
        throw StoreError(-1, tooLarge());
    rowids_.push_back(rowid);
    for (const std::string_view cell : cells) {
        arena_.insert(arena_.end(), cell.begin(), cell.end());
        ends_.push_back(uint32_t(arena_.size()));
    }
}

ptrdiff_t ContactListing::find(int64_t rowid) const
{
    for (size_t row = rowids_.size(); row-- > 0;)
        if (rowids_[row] == rowid)
            return ptrdiff_t(row);
    return -1;
}

void ContactListing::views(const std::string (&cells)[kReadCells], std::string_view (&out)[kReadCells])
{
    for (int c = 0; c < kReadCells; ++c)
        out[c] = cells[c];
}

size_t ContactListing::memoryUsed() const
{
    // The arena's reserve beyond its text is never written, so it takes no memory.
    return rowids_.capacity() * sizeof(int64_t) + ends_.capacity() * sizeof(uint32_t) +
           searchEnds_.capacity() * sizeof(uint64_t) + arena_.size() + searchArena_.size();
}

void ContactListing::readAll(const Database &db)
{
    // Room for all of it at once. The row ids' span bounds the row count (a
    // count(*) would read the whole table) and the file's size the text;
    // space reserved but never written costs no memory. Only a hint: where
    // it cannot be had, the read below says what is wrong.
    int64_t rows = 0, low = 0, high = 0, bytes = 0;
    try {
        Statement size(db, "select min(rowid), max(rowid), "
                           "(select page_count from pragma_page_count()) * (select page_size from pragma_page_size()) "
                           "from zendrel");
        if (size.step() && !size.isNull(0)) {
            low = size.integer(0);
            high = size.integer(1);
            bytes = size.integer(2);
            // A row takes a few bytes of the file at the least. The span is
            // worked out unsigned: row ids may lie further apart than int64_t holds.
            const uint64_t span = uint64_t(high) - uint64_t(low);
            rows = int64_t(std::min<uint64_t>(span, uint64_t(bytes / 8)) + 1);
        }
    } catch (const StoreError &) {
    }
    // With room for the rows that Saves add later.
    reserve(size_t(rows) + 4096, size_t(bytes));
    if (rows < kSplitRows) {
        Statement list(db, kRangeSql);
        readRange(list, INT64_MIN, INT64_MAX);
        return;
    }
    // A large table is read from both ends at once, the upper end on a
    // connection of its own, a stretch of row ids at a time, until the two
    // meet: where one core is slower or busy elsewhere, it reads less.
    Stretches stretches(low, high);
    ContactListing upper;
    std::vector<size_t> upperEnds; // the upper end's row count after each stretch
    std::exception_ptr upperFailed;
    std::thread reader([&] {
        try {
            upper.reserve(size_t(rows) / 2 + 1, size_t(bytes) / 2);
            const Database other(db.path(), Database::Mode::ReadOnly);
            Statement list(other, kRangeSql);
            while (const auto stretch = stretches.takeHigh()) {
                upper.readRange(list, stretch->first, stretch->second);
                upperEnds.push_back(upper.size());
            }
        } catch (...) {
            upperFailed = std::current_exception();
            stretches.stop();
        }
    });
    try {
        Statement list(db, kRangeSql);
        while (const auto stretch = stretches.takeLow())
            readRange(list, stretch->first, stretch->second);
    } catch (...) {
        stretches.stop();
        reader.join();
        throw; // the rows read before it are those of the lower end
    }
    reader.join();
    if (upperFailed)
        std::rethrow_exception(upperFailed); // the rows read are the lower end's, all before it
    // The upper end's stretches, last read first, join in row id order.
    for (size_t k = upperEnds.size(); k-- > 0;) {
        const size_t from = k == 0 ? 0 : upperEnds[k - 1], to = upperEnds[k];
        if (from == to)
            continue;
        const uint32_t textFrom = from == 0 ? 0 : upper.ends_[from * kReadCells - 1];
        const uint32_t textTo = upper.ends_[to * kReadCells - 1];
        if (arena_.size() + (textTo - textFrom) > UINT32_MAX)
            throw StoreError(-1, tooLarge());
        const size_t base = arena_.size();
        arena_.insert(arena_.end(), upper.arena_.begin() + textFrom, upper.arena_.begin() + textTo);
        rowids_.insert(rowids_.end(), upper.rowids_.begin() + ptrdiff_t(from), upper.rowids_.begin() + ptrdiff_t(to));
        for (size_t i = from * kReadCells; i < to * kReadCells; ++i)
            ends_.push_back(uint32_t(base + (upper.ends_[i] - textFrom)));
    }
}

void ContactListing::reserve(size_t rows, size_t textBytes)
{
    rowids_.reserve(rowids_.size() + rows);
    ends_.reserve(ends_.size() + rows * kReadCells);
    arena_.reserve(arena_.size() + textBytes);
}

void ContactListing::readRange(Statement &list, int64_t from, int64_t to)
{
    list.reset();
    list.bind(1, from);
    list.bind(2, to);
    std::string_view cells[kReadCells];
    while (list.step()) {
        for (int c = 0; c < kReadCells; ++c)
            cells[c] = list.text(c + 1);
        append(list.integer(0), cells);
    }
}

bool ContactListing::readOne(const Database &db, int64_t rowid, std::string (&cells)[kReadCells])
{
    Statement one(db, std::string(kListSql) + " where rowid = ?1");
    one.bind(1, rowid);
    if (!one.step())
        return false;
    for (int c = 0; c < kReadCells; ++c)
        cells[c] = one.text(c + 1);
    return true;
}

} // namespace store
