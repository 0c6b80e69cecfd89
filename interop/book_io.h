#pragma once
// Contact files meet the address book: import of read contacts in one
// transaction, export of every contact, and the files themselves.

#include "interop/card.h"
#include "store/contact_book.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace interop {

// A file that could not be read or written, with a text for the user.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of a contact file, as UTF-8 where it was UTF-16 or UTF-32.
// Reads regular files only, up to kLargestFile bytes; throws FileError for
// any other file and for one that holds no text: empty, blank or binary.
QByteArray readFile(const QString &path);
// More than an address book of millions of people takes.
inline constexpr qint64 kLargestFile = qint64(1) << 30;
// Through QSaveFile: the file is whole or untouched.
void writeFile(const QString &path, const QByteArray &bytes);

enum class FileKind { vcard, csv };
// vCards when the bytes begin with BEGIN:VCARD, past a byte order mark and blank lines.
FileKind kindOf(QByteArrayView data);

// How many of the contacts bear a name the book holds already, and how
// many not. Contacts of one name are as many people: only as many of them
// as the book holds rows of that name count as stored.
struct NameCount {
    size_t fresh = 0;
    size_t existing = 0;
};
NameCount countNames(store::ContactBook &book, const std::vector<store::Contact> &contacts);

struct ImportReport {
    size_t added = 0, changed = 0, skipped = 0;
    bool cancelled = false; // the book is as it was
    QStringList notes;      // the reader's, for the user to see
};
// Asked after each contact with the count done and the total; false cancels.
using Progress = std::function<bool(size_t done, size_t total)>;

// Saves the contacts in one transaction: all of them, or none when cancelled.
ImportReport importContacts(store::ContactBook &book, const Imported &read, store::ContactBook::OnExisting onExisting,
                            const Progress &progress = {});

// What an import did, as the window and the command line tell it: the
// counts, then the notes.
QStringList reportLines(const ImportReport &report);
// "3 new, 1 name already stored"
QString countText(const NameCount &count);

enum class ExportFormat { vcard4, vcard3, csv };
// Writes every contact of the book to the file; gives how many.
size_t exportBook(const store::ContactBook &book, const QString &path, ExportFormat format, char separator = ',');
// "12 contacts written to FILE as vCard 4.0."
QString exportedText(size_t count, const QString &path, ExportFormat format);

} // namespace interop
