#pragma once
// Sorting the contact list: a click on a column's header, or Ctrl and the
// column's number in the list, sorts by that column's text; the selected
// contact stays selected and in sight.

#include <QObject>

class ContactListModel;
class QTableView;

class ListSort : public QObject {
public:
    ListSort(QTableView *view, ContactListModel *list);

private:
    void sortBy(int column);

    QTableView *view_;
    ContactListModel *list_;
};
