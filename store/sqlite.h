#pragma once
// Owned SQLite handles: a database, a prepared statement, a transaction and
// an online backup. <sqlite3.h> stays out of this header.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

// A failure of the store, with SQLite's result code and a text a user can read.
class StoreError : public std::runtime_error {
public:
    StoreError(int code, const std::string &text) : std::runtime_error(text), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

class Database {
public:
    enum class Mode { ReadWrite, ReadOnly, Create };

    // Opens the file and reads its schema, so that a file that is not a
    // database fails here rather than at the first query.
    Database(const std::string &path, Mode mode);
    Database(Database &&) noexcept = default;
    Database &operator=(Database &&) noexcept = default;

    sqlite3 *handle() const { return db_.get(); }
    void exec(const char *sql);
    bool hasTable(std::string_view table);
    int64_t lastInsertRowid() const;
    std::string path() const;

private:
    struct Closer { void operator()(sqlite3 *db) const; };
    std::unique_ptr<sqlite3, Closer> db_;
};

class Statement {
public:
    Statement(const Database &db, std::string_view sql);

    void bind(int index, std::string_view utf8);
    void bind(int index, int64_t value);
    void bindNull(int index);
    // Steps once: true while there is a row.
    bool step();
    void reset();

    int columnCount() const;
    std::string_view columnName(int column) const;
    bool isNull(int column) const;
    std::string_view text(int column) const;
    int64_t integer(int column) const;

private:
    struct Finalizer { void operator()(sqlite3_stmt *stmt) const; };
    std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
    sqlite3 *db_;
};

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database &db, bool immediate = true);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &db_;
    bool open_ = true;
};

// Copies every page of one database into another in a single step, so the
// destination changes in one transaction: all of it, or nothing.
void copyDatabase(const Database &from, const Database &to);

// Throws StoreError for a result code that is not OK, ROW or DONE.
void check(sqlite3 *db, int rc);

} // namespace store
