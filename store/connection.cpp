#include "store/connection.h"

namespace store {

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

} // namespace store
