#include "reading/contact_listing.h"

#include "interop/vcard.h"
#include "reading/search_text.h"
#include "store/contact_book.h"
#include "store/phone_number.h"
#include "store/shown_value.h"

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
    const size_t from = searchEnds_.size();
    const std::vector<std::string> cards = foldedCards(from, end);
    std::string folding;
    for (size_t row = from; row < end; ++row) {
        folding.clear();
        for (int c = 0; c < kReadCells; ++c) {
            appendFolded(cell(row, c), folding);
            if (c >= 1 && c <= 3) // the telephone numbers: their digits too, for a number typed any way
                folding += ' ' + digitsOf(cell(row, c));
            folding += '\n'; // a typed word holds no line break, so it never spans two fields
        }
        // What the card holds beyond the fields, a line a value.
        const std::string_view card = cards.empty() ? std::string_view() : std::string_view(cards[row - from]);
        for (size_t at = 0, next; at < card.size(); at = next + 1) {
            next = card.find('\n', at);
            const std::string_view value = card.substr(at, next + 1 - at);
            if (folding.find(value) == std::string::npos)
                folding += value;
        }
        searchArena_.insert(searchArena_.end(), folding.begin(), folding.end());
        searchEnds_.push_back(searchArena_.size());
    }
}

std::vector<std::string> ContactListing::foldedCards(size_t from, size_t end) const
{
    if (!cards_)
        return {};
    std::vector<std::string> folded(end - from);
    try {
        // The rows go in rising row id order but for those a Save put at the
        // end: each run of rising ids is read in one go.
        for (size_t run = from; run < end;) {
            if (rowids_[run] == kRetired) {
                ++run;
                continue;
            }
            size_t runEnd = run + 1;
            while (runEnd < end && rowids_[runEnd] > rowids_[runEnd - 1])
                ++runEnd;
            size_t row = run;
            cards_->eachCard(rowids_[run], rowids_[runEnd - 1], [&](int64_t id, std::string_view card) {
                while (rowids_[row] < id)
                    ++row;
                if (rowids_[row] != id)
                    return;
                std::string &out = folded[row - from];
                interop::eachSearchedValue(QByteArrayView(card.data(), qsizetype(card.size())),
                                           [&](std::string_view value, bool phone) {
                                               appendFolded(value, out);
                                               if (phone)
                                                   out += ' ' + digitsOf(value);
                                               out += '\n';
                                           });
            });
            run = runEnd;
        }
    } catch (const StoreError &) {
        // The rows are searched by their fields alone; the book itself tells
        // of damage it met.
    }
    return folded;
}

QString ContactListing::text(size_t row, int c) const
{
    std::string_view v = cell(row, c);
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

void ContactListing::append(int64_t rowid, std::span<const std::string_view> given)
{
    std::string_view cells[kReadCells];
    size_t added = 0;
    for (int c = 0; c < kReadCells; ++c) {
        cells[c] = shownPart(given[size_t(c)]);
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

void ContactListing::readAll(ContactBook &book)
{
    // Room for all of it at once. The row ids' span bounds the row count (a
    // count(*) would read the whole table) and the file's size the text;
    // space reserved but never written costs no memory. Only a hint: where
    // it cannot be had, the read below says what is wrong.
    int64_t rows = 0, low = 0, high = 0, bytes = 0;
    try {
        if (const auto extent = book.extent()) {
            low = extent->lowest;
            high = extent->highest;
            bytes = extent->fileBytes;
            // A row takes a few bytes of the file at the least. The span is
            // worked out unsigned: row ids may lie further apart than int64_t holds.
            const uint64_t span = uint64_t(high) - uint64_t(low);
            rows = int64_t(std::min<uint64_t>(span, uint64_t(bytes / 8)) + 1);
        }
    } catch (const StoreError &) {
    }
    try {
        cards_ = book.keepsCards() ? &book : nullptr;
    } catch (const StoreError &) {
        // The rows' read below says what is wrong.
    }
    // With room for the rows that Saves add later.
    reserve(size_t(rows) + 4096, size_t(bytes));
    if (rows < kSplitRows) {
        readRange(book, INT64_MIN, INT64_MAX);
        return;
    }
    // A large table is read from both ends at once, the upper end on a
    // connection of its own, a stretch of row ids at a time, until the two
    // meet: where one core is slower or busy elsewhere, it reads less.
    Stretches stretches(low, high);
    ContactListing upper;
    std::vector<size_t> upperEnds; // the upper end's row count after each stretch
    std::exception_ptr upperFailed;
    const std::string path = book.database().path();
    std::thread reader([&] {
        try {
            upper.reserve(size_t(rows) / 2 + 1, size_t(bytes) / 2);
            Database other(path, Database::Mode::ReadOnly);
            ContactBook otherBook(other);
            while (const auto stretch = stretches.takeHigh()) {
                upper.readRange(otherBook, stretch->first, stretch->second);
                upperEnds.push_back(upper.size());
            }
        } catch (...) {
            upperFailed = std::current_exception();
            stretches.stop();
        }
    });
    try {
        while (const auto stretch = stretches.takeLow())
            readRange(book, stretch->first, stretch->second);
    } catch (...) {
        stretches.stop();
        reader.join();
        throw; // the rows read before it are those of the lower end
    }
    reader.join();
    if (upperFailed)
        book.rethrowRead(upperFailed); // the rows read are the lower end's, all before it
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

void ContactListing::readRange(ContactBook &book, int64_t from, int64_t to)
{
    book.eachRow(kReadFields, from, to,
                 [this](int64_t rowid, std::span<const std::string_view> cells) { append(rowid, cells); });
}

bool ContactListing::readOne(ContactBook &book, int64_t rowid, std::string (&cells)[kReadCells])
{
    return book.readRow(rowid, kReadFields, [&](int64_t, std::span<const std::string_view> read) {
        for (int c = 0; c < kReadCells; ++c)
            cells[c] = read[size_t(c)];
    });
}

} // namespace store
