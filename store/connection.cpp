#include "store/connection.h"

#include <algorithm>
#include <cctype>

namespace store {
namespace {

bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string quoted(std::string_view identifier)
{
    std::string out = "\"";
    for (char c : identifier) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + '"';
}

} // namespace

void Connection::Open(const std::string &path)
{
    db_.reset();
    db_.emplace(path, Database::Mode::ReadWrite);
}

Database &Connection::database()
{
    if (!db_)
        throw StoreError(-1, "The connection to the address book is not open.");
    return *db_;
}

void Recordset::Open(const Query &query, Connection &cn)
{
    Close();
    db_ = &cn.database();
    query_ = query;
    Statement statement(*db_, query.sql);
    for (size_t i = 0; i < query.texts.size(); ++i)
        statement.bind(int(i) + 1, query.texts[i]);
    int first = query.table.empty() ? 0 : 1;
    for (int c = first; c < statement.columnCount(); ++c)
        columns_.emplace_back(statement.columnName(c));
    reader_.emplace(std::move(statement));
    open_ = true;
    if (query.table.empty()) {
        readRow();
        return;
    }
    // Rows that may be written are read whole first, so no statement stays
    // active and each write commits at once.
    while (reader_)
        readRow();
}

void Recordset::readRow()
{
    if (!reader_->step()) {
        reader_.reset();
        return;
    }
    Row row;
    int first = query_.table.empty() ? 0 : 1;
    if (first)
        row.rowid = reader_->integer(0);
    for (int c = first; c < reader_->columnCount(); ++c) {
        if (reader_->isNull(c))
            row.values.emplace_back();
        else
            row.values.emplace_back(std::string(reader_->text(c)));
    }
    row.changed.assign(row.values.size(), false);
    if (query_.table.empty())
        rows_.assign(1, std::move(row));
    else
        rows_.push_back(std::move(row));
}

bool Recordset::Eof() const
{
    if (!open_)
        return true;
    if (adding_)
        return false;
    if (query_.table.empty())
        return !reader_;
    return position_ >= rows_.size();
}

void Recordset::MoveNext()
{
    if (Eof())
        throw StoreError(-1, "There is no current row to move on from.");
    if (query_.table.empty())
        readRow();
    else
        ++position_;
}

int Recordset::columnIndex(std::string_view column) const
{
    for (size_t c = 0; c < columns_.size(); ++c)
        if (sameName(columns_[c], column))
            return int(c);
    throw StoreError(-1, "The address book has no column " + std::string(column) + ".");
}

Recordset::Row &Recordset::current()
{
    if (adding_)
        return added_;
    if (Eof())
        throw StoreError(-1, "There is no current row.");
    return query_.table.empty() ? rows_.front() : rows_[position_];
}

const Recordset::Row &Recordset::current() const
{
    return const_cast<Recordset *>(this)->current();
}

std::optional<QString> Recordset::field(std::string_view column) const
{
    const auto &value = current().values[columnIndex(column)];
    if (!value)
        return std::nullopt;
    return QString::fromStdString(*value);
}

Database &Recordset::writable() const
{
    if (!open_ || query_.table.empty())
        throw StoreError(-1, "These rows cannot be changed.");
    return *db_;
}

void Recordset::setField(std::string_view column, const QString &value)
{
    writable();
    int c = columnIndex(column);
    Row &row = current();
    row.values[c] = value.toStdString();
    row.changed[c] = true;
}

void Recordset::AddNew()
{
    writable();
    adding_ = true;
    added_ = Row{};
    added_.values.assign(columns_.size(), std::nullopt);
    added_.changed.assign(columns_.size(), false);
}

void Recordset::Update()
{
    Database &db = writable();
    Row &row = current();
    std::vector<int> set;
    for (size_t c = 0; c < columns_.size(); ++c)
        if (row.changed[c])
            set.push_back(int(c));
    if (set.empty() && !adding_)
        return;
    std::string sql;
    if (adding_) {
        std::string names, marks;
        for (size_t i = 0; i < set.size(); ++i) {
            names += (i ? ", " : "") + quoted(columns_[set[i]]);
            marks += (i ? ", ?" : "?") + std::to_string(i + 1);
        }
        sql = set.empty() ? "insert into " + quoted(query_.table) + " default values"
                          : "insert into " + quoted(query_.table) + " (" + names + ") values (" + marks + ")";
    } else {
        sql = "update " + quoted(query_.table) + " set ";
        for (size_t i = 0; i < set.size(); ++i)
            sql += (i ? ", " : "") + quoted(columns_[set[i]]) + " = ?" + std::to_string(i + 1);
        sql += " where rowid = ?" + std::to_string(set.size() + 1);
    }
    Statement write(db, sql);
    for (size_t i = 0; i < set.size(); ++i) {
        const auto &value = row.values[set[i]];
        if (value)
            write.bind(int(i) + 1, *value);
        else
            write.bindNull(int(i) + 1);
    }
    if (!adding_)
        write.bind(int(set.size()) + 1, row.rowid);
    write.step();
    row.changed.assign(columns_.size(), false);
    if (adding_) {
        row.rowid = db.lastInsertRowid();
        // The added row becomes the current one.
        rows_.push_back(std::move(added_));
        position_ = rows_.size() - 1;
        adding_ = false;
    }
}

void Recordset::Delete()
{
    Database &db = writable();
    if (adding_) {
        adding_ = false;
        return;
    }
    Row &row = current();
    Statement remove(db, "delete from " + quoted(query_.table) + " where rowid = ?1");
    remove.bind(1, row.rowid);
    remove.step();
    rows_.erase(rows_.begin() + position_);
}

void Recordset::Close()
{
    open_ = false;
    reader_.reset();
    columns_.clear();
    rows_.clear();
    position_ = 0;
    adding_ = false;
    db_ = nullptr;
}

} // namespace store
