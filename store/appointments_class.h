#pragma once
// Where the address book lives, and the one connection to it.

#include "store/connection.h"

#include <QString>

#include <memory>

namespace store {

inline constexpr char kDatabaseFileName[] = "Zendrel.mdb";

// The address book file in a folder, its name matched without regard to
// case; the plain name in that folder when there is none.
QString databaseFile(const QString &folder);

// Where an installation puts the empty address book, beside the program's
// own folder (share/zendrel/Zendrel.mdb beside bin/).
QString installedTemplate(const QString &programFolder);

// Where the address book of the program in a folder lives: beside the
// program when its folder holds the book, or is writable and no template
// was installed with the program (a portable folder); otherwise in the
// user's data folder, where the installed template is copied when the book
// is missing there.
struct BookPlace {
    QString folder;
    QString templateFile; // copied into `folder` when the book is missing there; may be empty

    QString file() const { return databaseFile(folder); }
    // The book's file, copied from the template first when it is missing.
    // Throws StoreError when the copy cannot be made.
    QString prepare() const;
};
BookPlace bookPlace(const QString &programFolder);

// Opens `cn` on the address book file at `path` as the program does: an
// existing ordinary file holding the contact table, one file at rest, made
// plain. Throws StoreError with the reason; `cn` is closed then.
void openBook(Connection &cn, const QString &path);

class AppointmentsClass {
public:
    // The provider's general failure: the file is missing or cannot be opened.
    static constexpr int kGeneralFailure = -2147467259;

    // Over the address book of the program in that folder (see bookPlace).
    explicit AppointmentsClass(const QString &programFolder);

    // Created the first time it is used.
    Connection &cn();
    // Opens cn on the address book file, copying the installed template to
    // the user's data folder first when the book belongs there and is
    // missing. Returns 0, or kGeneralFailure when the file is missing,
    // unreadable, not a database, holds no contact table or cannot be copied.
    int Conopen();
    QString lastErrorText() const { return lastErrorText_; }
    // The folder that holds the address book.
    QString bookFolder() const { return place_.folder; }
    QString databasePath() const { return place_.file(); }

private:
    BookPlace place_;
    std::unique_ptr<Connection> cn_;
    QString lastErrorText_;
};

} // namespace store
