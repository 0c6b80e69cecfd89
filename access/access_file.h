#pragma once
// Contacts in Access database files (Jet 3 and Jet 4, as Access 97 to 2003
// write them): the user tables, one table's rows as the CSV import's table
// so the same mapping, report and bulk save take them in, and the mapping
// of a table's columns by name.
//
// The file is read by libmdb in a process of its own, the program run with
// kReadCommand: a damaged file can make it crash or read for ever, and the
// program must outlive that.

#include "interop/book_io.h"
#include "interop/csv.h"

#include <QString>
#include <QStringList>

// Named after the database engine: `access` is POSIX's access().
namespace jet {

// The hidden command that reads for the other process: "FILE" writes the
// names of the user tables, "FILE TABLE" the table's columns and cells, to
// the standard output. Gives the exit code.
inline constexpr char kReadCommand[] = "--read-access";
int runReadAccessChild(const QStringList &arguments);

// The program run with kReadCommand: this one unless set, as tests that are
// programs of their own set it to the real one.
void setReaderProgram(const QString &program);

// Whether the file begins as a Jet 3 or Jet 4 database ("Standard Jet DB").
bool isAccessFile(const QString &path);

// The names of the file's own tables, without the system's. Throws
// interop::FileError with a reason the user can read.
QStringList userTables(const QString &path);

// Every row of the table, each cell as text: the header is the column
// names. Dates read as yyyy-MM-dd, yes/no as 1 and 0; pictures and other
// binary cells as empty. Throws interop::FileError.
interop::CsvTable readTable(const QString &path, const QString &table);

// The CSV import's guess, then the contact table's own column names and the
// words of names such as "UserName" or "EMail_Address", all ignoring case.
interop::CsvMapping guessMapping(const QStringList &header);

// Whether any column is read as part of a contact.
bool mapsAnything(const interop::CsvMapping &mapping);

// The table to read when none is named: the one called like the contact
// table, else the first whose columns map by name; empty when none does.
QString chooseTable(const QString &path);

// The contacts of `table` (chosen when empty), its columns mapped by name.
// Throws interop::FileError when there is no such table or none of its
// columns maps onto a contact field.
interop::Imported readContacts(const QString &path, const QString &table = {});

// Makes a new address book at `book` (a name no file has) from the shipped
// design, holding every contact of the file's chosen table, names that
// repeat included. Gives how many. Throws interop::FileError, and leaves
// nothing at `book`, when it fails.
size_t convertToBook(const QString &accessFile, const QString &book);

// The start-up conversion of an Access file that lies where the address
// book belongs: the Access file is kept beside it under a new name, and a
// new address book with its contacts takes its place. On any failure every
// file is as it was. Gives the name the Access file is kept under.
struct Converted {
    QString keptAs;
    size_t contacts = 0;
};
Converted convertInPlace(const QString &bookPath);

} // namespace jet
