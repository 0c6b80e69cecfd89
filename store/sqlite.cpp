/*
 * Thin owners of SQLite handles. Any result that is not OK, ROW or DONE is turned into a
 * StoreError carrying SQLite's message. A Database opens the file, switches on extended result
 * codes, sets a busy timeout, registers the NAMEFOLD collation and reads the schema. A Statement
 * is prepared on a connection and reports errors against it. A Transaction starts on construction
 * and rolls back on destruction unless `commit` ran. `copyDatabase` copies a whole database with
 * the online backup API.
 */
#include "store/sqlite.h"

#include "store/name_collation.h"

#include <sqlite3.h>

namespace store {

void check(sqlite3 *db, int rc)
{
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    // With a connection, its last error message is used; without one, the generic text for the
    // code is used.
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw StoreError(rc, text);
}

void Database::Closer::operator()(sqlite3 *db) const { sqlite3_close_v2(db); }

Database::Database(const std::string &path, Mode mode)
{
    // NOMUTEX leaves SQLite without its own locking on the connection, so each Database must be
    // used from one thread at a time.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case Mode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case Mode::Create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    }
    sqlite3 *raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // The handle is owned before the check, so even a handle returned with a failure gets closed.
    db_.reset(raw);
    if (rc != SQLITE_OK) {
        std::string text = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        throw StoreError(rc, text + ": " + path);
    }
    // Extended codes are on, so callers that test a primary code mask with 0xFF, as isDamage does.
    sqlite3_extended_result_codes(raw, 1);
    // A locked database is retried for up to 2000 ms before the call fails with a busy error.
    sqlite3_busy_timeout(raw, 2000);
    registerNameCollation(raw);
    // SQLite opens lazily: reading the schema is what finds a broken file.
    exec("select count(*) from sqlite_schema");
}

void Database::exec(const char *sql)
{
    char *error = nullptr;
    int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string text = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw StoreError(rc, text);
    }
}

bool Database::hasTable(std::string_view table)
{
    // nocase makes the lookup ignore ASCII case in the table name.
    Statement query(*this, "select 1 from sqlite_schema where type = 'table' and name = ?1 collate nocase");
    query.bind(1, table);
    return query.step();
}

int64_t Database::lastInsertRowid() const { return sqlite3_last_insert_rowid(db_.get()); }
std::string Database::path() const
{
    const char *name = sqlite3_db_filename(db_.get(), "main");
    // A null file name comes back as an empty string.
    return name ? name : "";
}

void Statement::Finalizer::operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }

Statement::Statement(const Database &db, std::string_view sql) : db_(db.handle())
{
    sqlite3_stmt *raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.data(), int(sql.size()), &raw, nullptr);
    stmt_.reset(raw);
    check(db_, rc);
}

void Statement::bind(int index, std::string_view utf8)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end right after this call.
    check(db_, sqlite3_bind_text(stmt_.get(), index, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT));
}

void Statement::bind(int index, int64_t value)
{
    check(db_, sqlite3_bind_int64(stmt_.get(), index, value));
}

void Statement::bindNull(int index) { check(db_, sqlite3_bind_null(stmt_.get(), index)); }

bool Statement::step()
{
    int rc = sqlite3_step(stmt_.get());
    check(db_, rc);
    // DONE gives false and every error throws, so a loop on step() ends cleanly or throws.
    return rc == SQLITE_ROW;
}

void Statement::reset()
{
    sqlite3_reset(stmt_.get());
    // Bindings are cleared as well, so a reused statement binds NULL for any parameter not bound
    // again.
    sqlite3_clear_bindings(stmt_.get());
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_.get()); }

std::string_view Statement::columnName(int column) const
{
    return sqlite3_column_name(stmt_.get(), column);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(stmt_.get(), column) == SQLITE_NULL;
}

std::string_view Statement::text(int column) const
{
    auto *data = reinterpret_cast<const char *>(sqlite3_column_text(stmt_.get(), column));
    // A NULL value gives an empty view. A view stays valid only until the next step, reset or
    // finalize.
    if (!data)
        return {};
    return {data, size_t(sqlite3_column_bytes(stmt_.get(), column))};
}

int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_.get(), column); }

Transaction::Transaction(Database &db, bool immediate) : db_(db)
{
    // "begin immediate" takes the write lock at once, so a busy database fails here rather than at
    // the first write.
    db_.exec(immediate ? "begin immediate" : "begin");
}

Transaction::~Transaction()
{
    // A failed rollback cannot be reported from a destructor, so its result is ignored.
    if (open_)
        sqlite3_exec(db_.handle(), "rollback", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    db_.exec("commit");
    // `open_` is cleared only after commit succeeds; if commit throws, the destructor still rolls
    // back.
    open_ = false;
}

void copyDatabase(const Database &from, const Database &to)
{
    struct Finisher { void operator()(sqlite3_backup *b) const { sqlite3_backup_finish(b); } };
    std::unique_ptr<sqlite3_backup, Finisher> backup(
        sqlite3_backup_init(to.handle(), "main", from.handle(), "main"));
    // When init fails, the error is reported on the destination connection.
    if (!backup)
        check(to.handle(), sqlite3_errcode(to.handle()));
    // A page count of -1 copies every page in this one step.
    int rc = sqlite3_backup_step(backup.get(), -1);
    // The pointer is released first, so the unique_ptr does not finish the backup a second time.
    int finish = sqlite3_backup_finish(backup.release());
    if (rc != SQLITE_DONE)
        throw StoreError(rc, sqlite3_errstr(rc));
    check(to.handle(), finish);
}

} // namespace store
