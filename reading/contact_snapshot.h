#pragma once
// Every contact, every field, read at one moment and kept
// in memory: what the printed contact list shows, unchanged by later saves
// and deletes.

#include <QString>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class ContactSnapshot {
public:
    // Reads the address book file at `path`, opened read-only, and puts the
    // rows in the contact list's name order: equal names in row id order.
    // Throws StoreError.
    explicit ContactSnapshot(const std::string &path);
    // Only the first `count` rows in that order, all their columns; the
    // other rows' names alone are read to find them.
    static ContactSnapshot firstRows(const std::string &path, size_t count);

    size_t size() const { return order_.size(); }
    // The rows of the whole table when it was read.
    size_t total() const { return total_; }
    // The column with this name, compared without regard to case; -1 when
    // the table has none.
    int column(std::string_view name) const;
    // The value of row `row` (in name order); a Null reads as empty.
    std::string_view cell(size_t row, int column) const;
    QString text(size_t row, int column) const;

private:
    ContactSnapshot(); // no rows yet
    std::string_view stored(uint32_t row, int column) const;
    // Appends a row: every field, in the order of the table's columns.
    void append(std::span<const std::string_view> fields);

    std::vector<std::string> columns_;
    std::string values_;         // every cell, one after another
    std::vector<size_t> starts_; // where each cell begins; one more at the end
    std::vector<uint32_t> order_; // stored row of each row in name order
    size_t total_ = 0;
};

} // namespace store
