#pragma once
// Whole copies of the address book: a backup of the open file to another
// place, and a restore that puts a backup's contacts back into it.

#include "store/sqlite.h"

#include <QString>

#include <optional>

namespace store {

// A new empty file named `stem` followed by random letters, made with no
// more than `mode`'s permission bits (the umask takes more away; the owner
// may always read and write it). Removed again when this goes, unless kept.
class NewFile {
public:
    NewFile(const QString &stem, unsigned mode);
    ~NewFile();
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;
    const QString &path() const { return path_; }
    void keep() { kept_ = true; }

private:
    QString path_;
    bool kept_ = false;
};

// A new, empty book of the shipped design beside `live`, in the text
// encoding of live's connection and readable by its owner alone: contacts
// are written into it, and it is then put in live's place. The file goes
// when this does.
class NewBook {
public:
    explicit NewBook(const Database &live);
    Database &database() { return *db_; }
    // Checks the whole new file and copies it over live's contents in one
    // transaction. Throws StoreError, and live is as it was, when the check
    // or the copy fails.
    void putInPlace(Database &live);

private:
    NewFile file_;
    std::optional<Database> db_;
};

// Writes a complete, consistent copy of the open database to `destination`,
// replacing a file already there. The copy is made in a temporary file
// beside the destination and renamed over it once it is complete and on
// disk, so a failure leaves no partial file and an older file untouched.
// The copy is no more open than the book and a file it replaces.
// Throws StoreError with a reason a user can read.
void backupDatabase(const Database &live, const QString &destination);

// Whether `source` is an address book that can be restored: nothing when it
// is, a text that says what is wrong otherwise.
std::optional<QString> checkRestoreSource(const QString &source);

// Replaces the open book's contents with the contacts of `source`: they are
// read in one snapshot, as text byte for byte with their row ids, into a new
// book of the shipped design (whatever triggers, views or column types the
// source has stay behind), which is checked in full and then copied over
// the book in one transaction. After a crash at any moment the file holds
// either its old contents or the new ones. Throws StoreError, with the book
// as it was, when the source cannot be used or changed while it was read.
void restoreDatabase(Database &live, const QString &source);

} // namespace store
