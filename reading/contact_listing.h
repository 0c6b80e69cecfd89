#pragma once
// The listed columns of every contact, kept compact for large address
// books: one UTF-8 arena and the end of each cell in it. The rows' searched
// fields are folded (see search_text.h) into a second arena only once a
// search wants them, so that a book nobody searches costs no more. What a
// row's kept card holds beyond the fields is searched too: read from the
// book and folded with the fields, so it costs nothing before a search and
// nothing at all in a book that keeps no cards.

#include "reading/huge_pages.h"
#include "store/contact.h"

#include <QString>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class ContactBook;

class ContactListing {
public:
    static constexpr int64_t kRetired = INT64_MIN;
    static constexpr int kCells = 7; // name, home, work, mobile, address 1, address 2, city
    // What a row is read and kept as: the listed cells, then the e-mail
    // address and the additional information, which are only searched.
    static constexpr int kReadCells = kCells + 2;
    static constexpr Field kReadFields[kReadCells] = {Field::name, Field::homeNo, Field::workNo,
                                                      Field::mobile, Field::ad1,    Field::ad2,
                                                      Field::city, Field::email,  Field::addlInfo};

    size_t size() const { return rowids_.size(); }
    int64_t rowid(size_t row) const { return rowids_[row]; }
    std::string_view cell(size_t row, int c) const;
    QString text(size_t row, int c) const;
    // How many rows, from the first, have their searched fields folded.
    size_t foldedRows() const { return searchEnds_.size(); }
    // Folds the searched fields of every row before `end`, and the values
    // of its kept card as the book holds the card then.
    void foldUpTo(size_t end);
    // The row's searched fields and the values of its kept card, folded,
    // one line each; the row must be folded.
    std::string_view searchText(size_t row) const;

    // Appends a row of kReadCells cells (kReadFields), each cut as lists show it.
    void append(int64_t rowid, std::span<const std::string_view> cells);
    // Marks a row as gone; its text stays until the next fill.
    void retire(size_t row) { rowids_[row] = kRetired; }
    // The row that holds this row id, or -1.
    ptrdiff_t find(int64_t rowid) const;
    // Bytes held, for measuring.
    size_t memoryUsed() const;

    // Appends every row of the book, in row id order. On a store error the
    // rows read before it stay and the error is thrown. When the book keeps
    // cards, the rows' cards are read from it as the rows are folded: the
    // book must outlive the listing.
    void readAll(ContactBook &book);
    // Books from this many row ids on are read by two threads, one from each end.
    static constexpr int64_t kSplitRows = 200'000;
    // Reads one row; false when no row has that id.
    static bool readOne(ContactBook &book, int64_t rowid, std::string (&cells)[kReadCells]);
    // The same, as views of the strings.
    static void views(const std::string (&cells)[kReadCells], std::string_view (&out)[kReadCells]);

private:
    // Appends the rows of `book` from row id `from` to `to`.
    void readRange(ContactBook &book, int64_t from, int64_t to);
    void reserve(size_t rows, size_t textBytes);
    // The values of the kept cards of the rows from `from` to `end`, folded,
    // one text a row (empty for none); nothing when the book keeps no cards.
    std::vector<std::string> foldedCards(size_t from, size_t end) const;

    BigVector<int64_t> rowids_;
    BigVector<uint32_t> ends_; // kReadCells per row
    BigVector<char> arena_;
    BigVector<uint64_t> searchEnds_; // one per folded row: folding may lengthen the text
    BigVector<char> searchArena_;
    ContactBook *cards_ = nullptr; // the book whose kept cards are searched; null when it keeps none
};

} // namespace store
