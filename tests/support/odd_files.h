#pragma once
// Files a person may give the program that are not what they seem to be:
// nothing at all, a folder, a named pipe, a device, any bytes, a database of
// another design, a damaged book, a file cut short, an Access table of no
// known columns, a folder that may not be written. Made in one place for
// every test that offers them.

#include <QByteArray>
#include <QString>

#include <thread>

namespace testing {

enum class OddKind {
    missing,      // nothing at the path (a file there is removed)
    folder,       // an empty folder
    lockedFolder, // an empty folder its owner may read and enter but not write
    pipe,         // a named pipe (see OddFile)
    deviceLink,   // a symbolic link to /dev/null
    device,       // /dev/zero itself: path() is the device, and nothing is made
    bytes,        // a file of the bytes given (none: an empty file)
    database,     // an SQLite file made by the statements given
    damagedBook,  // an address book of 300 contacts, a page of its table overwritten
    firstHalfOf,  // the first half of the file whose path is given (it may be the path itself)
    // The Access sample (testOdbcMdb) whose path is given, its columns renamed
    // to words that map onto no field.
    unmappedAccess,
};

// Makes the odd file at `path` for as long as it lives; `with` is what the
// kind takes, as said above. For a pipe a writer waits in a thread of its
// own: a reader that opens the pipe is let through at once (and then reads
// nothing) instead of blocking for ever. A locked folder gets its rights
// back at the end, so that its temporary folder can be removed.
class OddFile {
public:
    OddFile(OddKind kind, const QString &path, const QByteArray &with = {});
    ~OddFile();
    OddFile(const OddFile &) = delete;
    OddFile &operator=(const OddFile &) = delete;

    QString path() const { return path_; }
    // Whether it could be made: tests check it before they use the file.
    bool ok() const { return ok_; }

private:
    bool make(const QByteArray &with);

    OddKind kind_;
    QString path_;
    bool ok_ = false;
    std::thread writer_;
};

} // namespace testing
