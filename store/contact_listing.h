#pragma once
// The listed columns of every contact, kept compact for large address
// books: one UTF-8 arena and the end of each cell in it.

#include "sqlite.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class ContactListing {
public:
    static constexpr int kCells = 7; // name, home, work, mobile, address 1, address 2, city

    size_t size() const { return rowids_.size(); }
    int64_t rowid(size_t row) const { return rowids_[row]; }
    std::string_view cell(size_t row, int c) const;
    QString text(size_t row, int c) const;

    void append(int64_t rowid, const std::string_view (&cells)[kCells]);
    void clear();
    // Bytes held, for measuring.
    size_t memoryUsed() const;

    // Appends every row of the contact table. On a store error the rows read
    // before it stay and the error is thrown.
    void readAll(const Database &db);
    // Reads one row; false when no row has that id.
    static bool readOne(const Database &db, int64_t rowid, std::string (&cells)[kCells]);

private:
    std::vector<int64_t> rowids_;
    std::vector<uint32_t> ends_; // kCells per row
    std::string arena_;
};

} // namespace store
