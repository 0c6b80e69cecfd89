#pragma once
// Contacts in CSV files: the table read from bytes, a mapping of its columns
// that the caller can look at and change, the mapping applied, and contacts
// written as CSV.

#include "interop/card.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

namespace interop {

struct CsvTable {
    QStringList header;
    std::vector<QStringList> rows;
    char separator = ',';
    QString encoding; // as detected: "UTF-8", "WINDOWS-1252", ...
};

// RFC 4180 with the separator (comma, semicolon or tab) and the encoding
// found from the bytes; the first row is the header. Throws FileError when
// a quote is never closed, as the rest of the file would be one value.
CsvTable readCsvTable(QByteArrayView data);

// What a column holds. Columns of one group (an address, Google's "Phone 1")
// make one address or one phone entry.
enum class Role {
    ignore, name, givenName, middleName, familyName, namePrefix, nameSuffix,
    street, extended, poBox, city, state, zip, country,
    countryCode, // the phones' calling code ("+49"); anything else in it is an address's country
    phone, email, url, note, updated,
    extra, // kept in the additional information under `label`
    kindOf // the kind of its group's address or phone ("Mobile", "Home")
};

struct ColumnRole {
    Role role = Role::ignore;
    QString group; // ties an address's parts or a value to its kind column
    QString label; // a phone's kind, or an extra's label
    bool split = false; // the cell holds several values between " ::: "
};

struct CsvMapping {
    QStringList header;
    std::vector<ColumnRole> columns; // one per header entry
};

// The roles of known headers: those Outlook, Google and Thunderbird write,
// and our own. Unknown headers are ignored until the caller maps them.
CsvMapping guessMapping(const QStringList &header);

// The rows as contacts; Google's " ::: " between values of one cell counts as
// separate values. Columns that are not read are named in the notes.
Imported applyMapping(const CsvTable &table, const CsvMapping &mapping);

// The contacts as CSV with a header row, UTF-8 with a byte order mark. A
// cell a spreadsheet would run as a formula is written after an apostrophe,
// which the reader takes away again.
QByteArray writeCsv(const std::vector<store::Contact> &contacts, char separator = ',');
// The byte order mark and the header row of such a file, and one row more.
QByteArray csvHeader(char separator);
void appendCsvRow(QByteArray &out, const StoredFields &fields, char separator);

} // namespace interop
