#pragma once
// What the window does with an opened book, without the window: the list
// filled from the book's listing and sorted by each column in turn, the name
// choices made from it, a search, and every shown cell and choice read.

namespace store { class Database; }

void readAsTheWindowDoes(store::Database &db);
