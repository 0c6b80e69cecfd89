#pragma once
// The contact list's look: as designed, and as the user left it (its column
// widths and the column it is sorted by, kept between runs).

class QTableView;

// Sets up the list over its contact list model: rows of one fixed height,
// selected whole and not edited, a clickable header, the designed widths.
void setUpListLook(QTableView *list);

// Gives the list the column widths kept last and returns the sort column
// kept, -1 for name order. What does not fit the list is passed over.
int restoreListLook(QTableView *list);
void keepListLook(const QTableView *list, int sortColumn);
