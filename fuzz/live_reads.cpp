#include "fuzz/live_reads.h"

#include "main_window/contact_list_model.h"
#include "main_window/name_choices.h"
#include "reading/contact_listing.h"
#include "store/contact_book.h"

#include <chrono>

namespace {

// Every cell of the first rows and of the last, as the view would ask.
void readShown(const QAbstractItemModel &model)
{
    const int rows = model.rowCount(), columns = model.columnCount();
    for (int row = 0; row < rows; row = row < 20 || row + 20 >= rows ? row + 1 : rows - 20)
        for (int column = 0; column < columns; ++column)
            model.data(model.index(row, column), Qt::DisplayRole);
}

} // namespace

void readAsTheWindowDoes(store::Database &db)
{
    store::ContactBook book(db);
    store::ContactListing listing;
    listing.readAll(book);
    ContactListModel list;
    list.fill(std::move(listing));
    NameChoices choices;
    choices.fill(list);
    readShown(choices);
    for (int column = 0; column < ContactListModel::kColumns; ++column) {
        list.sortByColumn(column);
        readShown(list);
    }
    // A word from the first name shown, so that some rows stay.
    const QString first = list.rowCount() > 0 ? list.data(list.index(0, 1), Qt::DisplayRole).toString() : QString();
    list.search(first.left(3));
    while (list.narrowFor(std::chrono::milliseconds(100)))
        ;
    readShown(list);
    if (list.rowCount() > 0)
        book.find(list.rowid(0));
}
