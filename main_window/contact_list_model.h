#pragma once
// The rows of the contact list: every contact, numbered in name order, shown
// in name order or sorted by the text of one column. The listed text stays
// compact UTF-8; a QString is made only for a cell on screen.

#include "contact_listing.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

class ContactListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 8; // "S No" and the seven listed columns
    static const int kWidths[kColumns]; // in twips

    explicit ContactListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Takes the rows of a fill; numbers them in name order and keeps the
    // sort column chosen before.
    void fill(store::ContactListing listing);
    // Sorts by the text of a column from now on, in one fixed direction.
    void sortByColumn(int column);
    int sortColumn() const { return sortColumn_; }

    int64_t rowid(int row) const;
    // The row that holds number 1, the first row the fill added; -1 when empty.
    int firstAddedRow() const;
    // Bytes held for the rows: the listed text and the orders, for measuring.
    size_t memoryUsed() const;

private:
    void applySort();
    QString text(uint32_t entry, int column) const;

    store::ContactListing listing_;
    std::vector<uint32_t> number_; // per entry: its number in name order
    std::vector<uint32_t> nameOrder_;
    std::vector<uint32_t> shown_; // entries in the order shown
    int sortColumn_ = -1;
};
