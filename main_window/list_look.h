#pragma once
// The contact list's look as the user left it: its column widths and the
// column it is sorted by, kept between runs.

class QTableView;

// Gives the list the column widths kept last and returns the sort column
// kept, -1 for name order. What does not fit the list is passed over.
int restoreListLook(QTableView *list);
void keepListLook(const QTableView *list, int sortColumn);
