#include "contact_list_model.h"

#include "text_order.h"

const int ContactListModel::kWidths[kColumns] = {450, 1200, 1440, 2000, 1100, 1100, 3700, 1440};

namespace {
const char *const kHeaders[ContactListModel::kColumns] = {
    "S No", "Name", "Home Phone", "Work Phone", "Mobile", "Address 1", "Address2", "City"};
}

ContactListModel::ContactListModel(QObject *parent) : QAbstractTableModel(parent) {}

int ContactListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(shown_.size());
}

int ContactListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QString ContactListModel::text(uint32_t entry, int column) const
{
    if (column == 0)
        return QString::number(number_[entry]);
    return listing_.text(entry, column - 1);
}

QVariant ContactListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return text(shown_[size_t(index.row())], index.column());
}

QVariant ContactListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
        return {};
    return QString::fromLatin1(kHeaders[section]);
}

void ContactListModel::fill(store::ContactListing listing)
{
    beginResetModel();
    listing_ = std::move(listing);
    const auto count = uint32_t(listing_.size());
    nameOrder_.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        nameOrder_[i] = i;
    store::TextOrder().sort(nameOrder_, [&](uint32_t e) { return listing_.text(e, 0); });
    number_.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        number_[nameOrder_[i]] = i + 1;
    applySort();
    endResetModel();
}

void ContactListModel::sortByColumn(int column)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<uint32_t> entries;
    for (const QModelIndex &i : before)
        entries.push_back(shown_[size_t(i.row())]);
    sortColumn_ = column;
    applySort();
    std::vector<int> rowOf(shown_.size());
    for (size_t r = 0; r < shown_.size(); ++r)
        rowOf[shown_[r]] = int(r);
    QModelIndexList after;
    for (int k = 0; k < before.size(); ++k)
        after << index(rowOf[entries[size_t(k)]], before[k].column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void ContactListModel::applySort()
{
    shown_ = nameOrder_;
    if (sortColumn_ >= 0)
        store::TextOrder().sort(shown_, [&](uint32_t e) { return text(e, sortColumn_); });
}

int64_t ContactListModel::rowid(int row) const { return listing_.rowid(shown_[size_t(row)]); }

int ContactListModel::firstAddedRow() const
{
    if (nameOrder_.empty())
        return -1;
    auto it = std::find(shown_.begin(), shown_.end(), nameOrder_.front());
    return int(it - shown_.begin());
}

size_t ContactListModel::memoryUsed() const
{
    return listing_.memoryUsed() +
           (number_.capacity() + nameOrder_.capacity() + shown_.capacity()) * sizeof(uint32_t);
}
