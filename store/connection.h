#pragma once
// The store's connection to the address book file: open, closed, and the
// database it holds.

#include "store/sqlite.h"

#include <optional>
#include <string>

namespace store {

inline constexpr int adStateClosed = 0;
inline constexpr int adStateOpen = 1;

class Connection {
public:
    int State() const { return db_ ? adStateOpen : adStateClosed; }
    // Opens an existing database file for reading and writing; never creates one.
    void Open(const std::string &path);
    void Close() { db_.reset(); }
    // The open database; throws when the connection is closed.
    Database &database();

private:
    std::optional<Database> db_;
};

} // namespace store
