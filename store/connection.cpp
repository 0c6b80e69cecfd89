/*
 * Holds at most one open database; opening drops any earlier one first, and asking for it while
 * closed throws a StoreError.
 */
#include "store/connection.h"

#include <QCoreApplication>

namespace store {

void Connection::Open(const std::string &path)
{
    db_.reset();
    db_.emplace(path, Database::Mode::ReadWrite);
}

Database &Connection::database()
{
    if (!db_)
        throw StoreError(
            -1, QCoreApplication::translate("store", "The connection to the address book is not open.").toStdString());
    return *db_;
}

} // namespace store
