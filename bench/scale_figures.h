#pragma once
// Figures of a large address book beyond the list: the name box's popup,
// the report's first page and the window's steps while the rest is laid
// out, the whole process's start to its window beside an empty Qt
// window's, and the search for duplicates.

#include "bench/figures.h"

#include <QString>

#include <string>

class frm_appointment;

namespace bench {

// Opens and closes the name box's popup over every distinct name.
void measureNamePopup(frm_appointment &w, Figures &figures);
// Presses "Print Zendrel" in a window over the book in `folder`: until the
// preview shows page 1, then until the whole report is laid out, with the
// longest step of the window's event loop meanwhile.
void measureReportPress(const QString &folder, Figures &figures);
// Starts empty_window and zendrel_start (over the book in `folder`) as
// processes of their own, each until its window is on the screen.
void measureProcessStart(const QString &folder, Figures &figures);

// Finds the duplicates in the book at `path`, on a connection of its own,
// with the number of groups found.
void measureDuplicateSearch(const std::string &path, Figures &figures);

} // namespace bench
