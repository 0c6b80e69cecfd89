#include "main_window/list_sort.h"

#include "main_window/contact_list_model.h"

#include <QHeaderView>
#include <QShortcut>
#include <QTableView>

ListSort::ListSort(QTableView *view, ContactListModel *list) : QObject(view), view_(view), list_(list)
{
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this, &ListSort::sortBy);
    for (int c = 0; c < ContactListModel::kColumns; ++c)
        connect(new QShortcut(Qt::CTRL | Qt::Key(Qt::Key_1 + c), view, nullptr, nullptr, Qt::WidgetShortcut),
                &QShortcut::activated, this, [this, c] { sortBy(c); });
}

void ListSort::sortBy(int column)
{
    // The selection follows its row through the sort (the model moves its
    // persistent indexes); the view keeps it in sight.
    list_->sortByColumn(column);
    view_->scrollTo(view_->currentIndex());
}
