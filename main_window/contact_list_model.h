#pragma once
// The rows of the contact list: every contact, numbered in name order, shown
// in name order or sorted by the text of one column. The listed text stays
// compact UTF-8; a QString is made only for a cell on screen. A saved or
// deleted contact is put in or taken out in place, giving exactly what a
// full fill would give, without reading the table again. A search narrows
// the rows shown; their numbers stay those of the whole list.

#include "reading/contact_listing.h"
#include "reading/text_order.h"
#include "store/contact.h"
#include "store/fields.h"

#include <QAbstractTableModel>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class ContactListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 1 + store::kListedCount; // "S No" and the listed fields
    static const int kWidths[kColumns]; // in twips

    explicit ContactListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Takes the rows of a fill; numbers them in name order and keeps the
    // sort column chosen before. `complete` is false when the fill stopped
    // at an error.
    void fill(store::ContactListing listing, bool complete = true);
    // Whether the rows are all of the table, so that changes can go in place.
    bool complete() const { return complete_; }
    // Sorts by the text of a column from now on, in one fixed direction.
    void sortByColumn(int column);
    int sortColumn() const { return sortColumn_; }

    // Narrows the rows to those whose searched fields hold every word of
    // `typed`, ignoring case and accents; blank text shows every row. The
    // rows change when narrowFor has done the work, in slices, so that
    // typing goes on meanwhile; a new search drops the one under way.
    void search(const QString &typed);
    // Works on the search under way for about `budget`; true while work is left.
    bool narrowFor(std::chrono::milliseconds budget);
    bool narrowing() const { return pending_; }
    // The searched text of each row is made when first searched; this makes
    // it ahead of the first keystroke, for about `budget`; true while work is left.
    bool foldFor(std::chrono::milliseconds budget);

    // A new or changed stored row, put where a full fill would put it.
    void upsert(int64_t rowid, const std::string (&cells)[store::ContactListing::kReadCells]);
    // A deleted row taken out.
    void remove(int64_t rowid);

    int64_t rowid(int row) const;
    // The row as the list shows it: its id and the listed fields.
    store::Contact shown(int row) const;
    // The row that holds number 1, the first row a fill adds; -1 when empty.
    int firstAddedRow() const;
    // The entries that hold each distinct name once, told apart byte for
    // byte, in name order: as the last fill found them, for the name choices.
    const store::BigVector<uint32_t> &distinctNames() const { return distinctNames_; }
    // The order the names were put in.
    const store::TextOrder &textOrder() const { return order_; }
    std::string_view name(uint32_t entry) const { return listing_.cell(entry, 0); }
    // Bytes held by the rows, for measuring.
    size_t memoryUsed() const;

signals:
    // A search's rows are shown.
    void narrowed();

private:
    // Rows between looks at the clock: a few milliseconds of folding where
    // every row has a kept card, a fraction of one where none has.
    static constexpr size_t kSliceRows = 512;
    uint32_t entryAt(int row) const { return searching() ? visible_[size_t(row)] : shown_[size_t(row)]; }
    bool searching() const { return !words_.empty(); }
    bool matches(uint32_t entry, const std::vector<std::string> &words) const;
    void matchAll();
    void narrowShown();
    std::string_view cell(uint32_t entry, int column) const;
    void takeOut(uint32_t entry);
    void renumber(size_t fromPosition);
    void applySort();

    store::TextOrder order_;
    store::ContactListing listing_;
    store::BigVector<uint32_t> number_; // per entry: its number in name order
    store::BigVector<uint32_t> nameOrder_;
    store::BigVector<uint32_t> distinctNames_;
    store::BigVector<uint32_t> shown_; // entries in the order shown, before a search narrows them
    // The search: its words, and per entry 1 when it matches them and 2
    // when it matches the words of the search under way.
    std::vector<std::string> words_, pendingWords_;
    store::BigVector<uint8_t> matched_;
    store::BigVector<uint32_t> visible_; // shown_ narrowed by the search
    size_t next_ = 0; // the next entry the search under way looks at
    bool pending_ = false;
    bool refining_ = false; // the search under way only looks at entries that match now
    int sortColumn_ = -1;
    bool complete_ = false;
};
