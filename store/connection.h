#pragma once
// The store's connection and recordset: the operations the windows need of
// a database connection and of the rows a statement returns.

#include "store/sqlite.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace store {

// One statement of the store: its text, its bound values and, for rows that
// may be changed through a recordset, the table they belong to.
struct Query {
    std::string sql;
    std::vector<std::string> texts; // bound to ?1, ?2, ...
    std::string table; // non-empty: the first column is the rowid
};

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

class Recordset {
public:
    int State() const { return open_ ? adStateOpen : adStateClosed; }
    // Runs the query and stands on its first row, or at the end when there is none.
    void Open(const Query &query, Connection &cn);
    // True when there is no current row (the C library takes the name EOF).
    bool Eof() const;
    void MoveNext();
    // The current row's value of a column named without regard to case;
    // nothing for Null.
    std::optional<QString> field(std::string_view column) const;
    void setField(std::string_view column, const QString &value);
    // Starts a new row that Update adds.
    void AddNew();
    // Writes the new or changed row; it is in the file when this returns.
    void Update();
    // Removes the current row from the file at once.
    void Delete();
    void Close();
    // The current row's id, for finding the row again; 0 for a read-only query.
    int64_t rowid() const { return current().rowid; }

private:
    struct Row {
        int64_t rowid = 0;
        std::vector<std::optional<std::string>> values;
        std::vector<bool> changed;
    };
    int columnIndex(std::string_view column) const;
    Row &current();
    const Row &current() const;
    void readRow();
    Database &writable() const;

    bool open_ = false;
    Query query_;
    Database *db_ = nullptr;
    std::optional<Statement> reader_; // a streamed, read-only query
    std::vector<std::string> columns_;
    std::vector<Row> rows_; // a writable query holds its rows
    size_t position_ = 0;
    bool adding_ = false;
    Row added_;
};

} // namespace store
