/*
 * Keeps the contact rows as one listing plus index arrays over its entries: nameOrder_ holds
 * entries by name, number_ gives each entry its one-based place there, and shown_ holds the
 * entries in the chosen sort. A search narrows shown_ into visible_ through the per-entry matched_
 * flags, worked in time-boxed slices by narrowFor after search sets it up. fill rebuilds
 * everything, while upsert and remove patch the arrays in place and renumber from the changed
 * position. Every row the view asks for goes through entryAt, which reads visible_ while searching
 * and shown_ otherwise.
 */
#include "main_window/contact_list_model.h"

#include "reading/search_text.h"

#include <QCoreApplication>

#include <algorithm>

const int ContactListModel::kWidths[kColumns] = {450, 1200, 1440, 2000, 1100, 1100, 3700, 1440};

static_assert(store::kListedCount == store::ContactListing::kCells, "the list shows every listed field");

ContactListModel::ContactListModel(QObject *parent) : QAbstractTableModel(parent) {}

int ContactListModel::rowCount(const QModelIndex &parent) const
{
    // While a search holds words, the row count is the narrowed visible_. A valid parent gets no
    // rows, as the table is flat.
    return parent.isValid() ? 0 : int(searching() ? visible_.size() : shown_.size());
}

int ContactListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

std::string_view ContactListModel::cell(uint32_t entry, int column) const
{
    // Column 0 is the number, so model column c reads listing cell c-1. Column 1 is therefore the
    // name cell.
    return listing_.cell(entry, column - 1);
}

QVariant ContactListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const uint32_t entry = entryAt(index.row());
    // The number is the entry's place in name order, e.g. 3 for the third name; it does not change
    // when a sort or search moves the row.
    if (index.column() == 0)
        return QString::number(number_[entry]);
    return listing_.text(entry, index.column() - 1);
}

store::Contact ContactListModel::shown(int row) const
{
    const uint32_t entry = entryAt(row);
    store::Contact c;
    c.id = listing_.rowid(entry);
    for (int i = 0; i < store::ContactListing::kCells; ++i)
        c[store::kListedFields[size_t(i)]] = listing_.text(entry, i);
    return c;
}

QVariant ContactListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
        return {};
    if (section == 0)
        return tr("S No");
    // Section s above 0 names listed field s-1, the same offset data uses.
    const store::Field field = store::kListedFields[size_t(section - 1)];
    return QCoreApplication::translate("store::Field", store::facts(field).listHeader);
}

void ContactListModel::fill(store::ContactListing listing, bool complete)
{
    beginResetModel();
    listing_ = std::move(listing);
    complete_ = complete;
    const auto count = uint32_t(listing_.size());
    nameOrder_.resize(count);
    // Starts from identity order, so the sort sees entries in row id order before it orders them
    // by name.
    for (uint32_t i = 0; i < count; ++i)
        nameOrder_[i] = i;
    // Rows come in row id order, which stays the order of equal names.
    order_.sort(nameOrder_, [&](uint32_t e) { return cell(e, 1); }, &distinctNames_);
    // The sort reports distinct names as positions in nameOrder_; this turns each position into
    // the entry stored there.
    for (uint32_t &d : distinctNames_)
        d = nameOrder_[d];
    // Room for the rows that Saves add, as the listing has.
    number_.reserve(count + 4096);
    number_.assign(count, 0);
    renumber(0);
    // applySort needs the finished nameOrder_, and matchAll narrows the new shown_, so these steps
    // must run in this order.
    applySort();
    matchAll();
    next_ = 0; // a search under way starts again over the new rows
    endResetModel();
}

void ContactListModel::renumber(size_t fromPosition)
{
    // The entry at name position i gets number i+1. Positions before fromPosition keep their
    // numbers, so after an insert or erase at position p only p onward change.
    for (size_t i = fromPosition; i < nameOrder_.size(); ++i)
        number_[nameOrder_[i]] = uint32_t(i + 1);
}

void ContactListModel::applySort()
{
    if (sortColumn_ == 0) {
        // The numbers compare as text: 1, 10, 11, ..., 2.
        const std::vector<uint32_t> numbers = store::TextOrder::numbersAsText(uint32_t(nameOrder_.size()));
        // numbersAsText lists the numbers 1..n in text order, and number k belongs to the entry at
        // nameOrder_[k-1]. With 12 rows, the first four shown are numbers 1, 10, 11 and 12.
        shown_.resize(numbers.size());
        for (size_t i = 0; i < numbers.size(); ++i)
            shown_[i] = nameOrder_[numbers[i] - 1];
        return;
    }
    // Sort column -1 keeps name order; a positive column reorders a copy of name order by that
    // column's text.
    shown_ = nameOrder_;
    if (sortColumn_ > 0)
        order_.sort(shown_, [&](uint32_t e) { return cell(e, sortColumn_); });
}

bool ContactListModel::matches(uint32_t entry, const std::vector<std::string> &words) const
{
    return store::holdsEvery(listing_.searchText(entry), words);
}

void ContactListModel::matchAll()
{
    if (!searching())
        return;
    // Searched text is built lazily, so every row is folded before matches reads it.
    listing_.foldUpTo(listing_.size());
    matched_.assign(listing_.size(), 0);
    for (uint32_t e = 0; e < listing_.size(); ++e)
        matched_[e] = matches(e, words_) ? 1 : 0;
    narrowShown();
}

void ContactListModel::narrowShown()
{
    visible_.clear();
    if (!searching())
        return;
    // Walking shown_ keeps visible_ in the sort order. Only bit 0 counts, so a pending search's
    // bit 1 never shows here.
    for (uint32_t e : shown_)
        if (matched_[e] & 1)
            visible_.push_back(e);
}

void ContactListModel::search(const QString &typed)
{
    std::vector<std::string> words = store::searchWords(typed);
    // Blank text ends any search: pending work stops, and if a search was showing, the model
    // resets to all rows.
    if (words.empty()) {
        pending_ = false;
        if (!searching())
            return;
        beginResetModel();
        words_.clear();
        // Swapping with an empty vector releases the memory, not just the size.
        store::BigVector<uint8_t>().swap(matched_);
        store::BigVector<uint32_t>().swap(visible_);
        endResetModel();
        emit narrowed();
        return;
    }
    // When every word of the search shown is part of a new word, the new
    // rows are among those shown: only they need looking at.
    refining_ = searching() && std::all_of(words_.begin(), words_.end(), [&](const std::string &old) {
                    return std::any_of(words.begin(), words.end(),
                                       [&](const std::string &w) { return w.find(old) != std::string::npos; });
                });
    // With no search showing, every entry counts as matched now, which also sizes matched_.
    if (!searching())
        matched_.assign(listing_.size(), 1);
    pendingWords_ = std::move(words);
    // Restarting at entry 0 drops whatever scan was under way.
    next_ = 0;
    pending_ = true;
}

bool ContactListModel::narrowFor(std::chrono::milliseconds budget)
{
    if (!pending_)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + budget;
    // Entries appended during the search start as matching now.
    matched_.resize(listing_.size(), 1);
    while (next_ < listing_.size()) {
        // Works kSliceRows entries at a time, folding their text first, and checks the clock after
        // each slice.
        const size_t end = std::min(listing_.size(), next_ + kSliceRows);
        listing_.foldUpTo(end);
        for (size_t e = next_; e < end; ++e) {
            const bool now = matched_[e] & 1;
            const bool hit = (now || !refining_) && matches(uint32_t(e), pendingWords_);
            // Bit 0 keeps the shown result so the rows stay right mid-search, and bit 1 holds the
            // pending result: an entry matching both gets 3.
            matched_[e] = uint8_t((now ? 1 : 0) | (hit ? 2 : 0));
        }
        next_ = end;
        // next_ is already saved, so the next call resumes at this entry.
        if (std::chrono::steady_clock::now() >= deadline)
            return true;
    }
    beginResetModel();
    // Moves each pending result into bit 0: 3 and 2 become 1, while 1 and 0 become 0.
    for (uint8_t &m : matched_)
        m = uint8_t(m >> 1);
    words_ = std::move(pendingWords_);
    pending_ = false;
    narrowShown();
    endResetModel();
    emit narrowed();
    return false;
}

bool ContactListModel::foldFor(std::chrono::milliseconds budget)
{
    const auto deadline = std::chrono::steady_clock::now() + budget;
    while (listing_.foldedRows() < listing_.size()) {
        listing_.foldUpTo(listing_.foldedRows() + kSliceRows);
        // True when the deadline passed with rows still unfolded.
        if (std::chrono::steady_clock::now() >= deadline)
            return listing_.foldedRows() < listing_.size();
    }
    return false;
}

void ContactListModel::sortByColumn(int column)
{
    emit layoutAboutToBeChanged();
    // Persistent indexes such as the current row are remembered by entry, so they follow their
    // contacts to their new rows.
    const QModelIndexList before = persistentIndexList();
    std::vector<uint32_t> entries;
    for (const QModelIndex &i : before)
        entries.push_back(entryAt(i.row()));
    sortColumn_ = column;
    applySort();
    narrowShown();
    // Sorting changes only the order, so every entry that had a row before still has one in rowOf.
    std::vector<int> rowOf(listing_.size());
    for (int r = 0; r < rowCount(); ++r)
        rowOf[entryAt(r)] = r;
    QModelIndexList after;
    for (int k = 0; k < before.size(); ++k)
        after << index(rowOf[entries[size_t(k)]], before[k].column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void ContactListModel::takeOut(uint32_t entry)
{
    // Numbers are one-based, so number n sits at name position n-1.
    const size_t position = number_[entry] - 1;
    nameOrder_.erase(nameOrder_.begin() + ptrdiff_t(position));
    shown_.erase(std::find(shown_.begin(), shown_.end(), entry));
    listing_.retire(entry);
    // Every entry after the erased one moved up by one place, so its number drops by one.
    renumber(position);
}

void ContactListModel::upsert(int64_t rowid, const std::string (&cells)[store::ContactListing::kReadCells])
{
    beginResetModel();
    // A changed contact is taken out and appended again as a new entry, which retires its old
    // entry.
    if (const ptrdiff_t old = listing_.find(rowid); old >= 0)
        takeOut(uint32_t(old));
    std::string_view views[store::ContactListing::kReadCells];
    store::ContactListing::views(cells, views);
    listing_.append(rowid, views);
    const auto entry = uint32_t(listing_.size() - 1);
    number_.push_back(0);
    if (searching()) {
        listing_.foldUpTo(listing_.size());
        matched_.push_back(matches(entry, words_) ? 1 : 0);
    }

    // Equal names stand in row id order, as a fill reads them.
    const auto nameAt = std::upper_bound(nameOrder_.begin(), nameOrder_.end(), entry, [&](uint32_t a, uint32_t b) {
        // The row id tie puts the new entry after every equal name with a lower row id.
        const int c = order_.compare(cell(a, 1), cell(b, 1));
        return c < 0 || (c == 0 && listing_.rowid(a) < listing_.rowid(b));
    });
    const size_t position = size_t(nameAt - nameOrder_.begin());
    nameOrder_.insert(nameAt, entry);
    renumber(position);

    // Column 0 orders numbers as text, which renumbering reorders, so it is rebuilt; column -1 is
    // name order itself.
    if (sortColumn_ <= 0) {
        applySort();
    } else {
        // Later numbers all grew by one, so the shown order still holds.
        const auto shownAt = std::upper_bound(shown_.begin(), shown_.end(), entry, [&](uint32_t a, uint32_t b) {
            const int c = order_.compare(cell(a, sortColumn_), cell(b, sortColumn_));
            // Ties fall back to the number, so equal texts stay in name order.
            return c < 0 || (c == 0 && number_[a] < number_[b]);
        });
        shown_.insert(shownAt, entry);
    }
    narrowShown();
    endResetModel();
}

void ContactListModel::remove(int64_t rowid)
{
    const ptrdiff_t entry = listing_.find(rowid);
    if (entry < 0)
        return;
    beginResetModel();
    takeOut(uint32_t(entry));
    if (sortColumn_ == 0)
        applySort(); // the numbers' texts have moved
    narrowShown();
    endResetModel();
}

int64_t ContactListModel::rowid(int row) const { return listing_.rowid(entryAt(row)); }

int ContactListModel::firstAddedRow() const
{
    // The row with the lowest number.
    int first = -1;
    // Scans the rows now shown for the lowest number; while searching, that may not be number 1.
    for (int r = 0; r < rowCount(); ++r)
        if (first < 0 || number_[entryAt(r)] < number_[entryAt(first)])
            first = r;
    return first;
}

size_t ContactListModel::memoryUsed() const
{
    // matched_ holds bytes, so its capacity counts as bytes; each index array slot holds four.
    return listing_.memoryUsed() + matched_.capacity() +
           (number_.capacity() + nameOrder_.capacity() + shown_.capacity() + visible_.capacity()) * sizeof(uint32_t);
}
