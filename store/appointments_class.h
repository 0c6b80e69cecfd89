#pragma once
// Owns the one connection to the address book file in the program's folder.

#include "store/connection.h"

#include <QString>

#include <memory>

namespace store {

inline constexpr char kDatabaseFileName[] = "Zendrel.mdb";

// The address book file in a folder, its name matched without regard to
// case; the plain name in that folder when there is none.
QString databaseFile(const QString &folder);

// Opens `cn` on the address book file at `path` as the program does: an
// existing ordinary file holding the contact table, one file at rest, made
// plain. Throws StoreError with the reason; `cn` is closed then.
void openBook(Connection &cn, const QString &path);

class AppointmentsClass {
public:
    // The provider's general failure: the file is missing or cannot be opened.
    static constexpr int kGeneralFailure = -2147467259;

    explicit AppointmentsClass(QString programFolder);

    // Created the first time it is used.
    Connection &cn();
    // Opens cn on the address book file. Returns 0, or kGeneralFailure when
    // the file is missing, unreadable, not a database or holds no contact table.
    int Conopen();
    QString lastErrorText() const { return lastErrorText_; }
    QString programFolder() const { return folder_; }
    QString databasePath() const;

private:
    QString folder_;
    std::unique_ptr<Connection> cn_;
    QString lastErrorText_;
};

} // namespace store
