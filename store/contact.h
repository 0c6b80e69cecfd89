#pragma once
// One contact as the windows, import and sync see it: the fourteen columns
// of a row by field, each possibly Null, and the row it is stored in.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace store {

// The fields in the order of the contact table's columns (kFields in store/fields.h).
enum class Field { name, ad1, ad2, city, state, zip, countryCode, homeNo, workNo, mobile, email, url, addlInfo, updated };
inline constexpr int kFieldCount = 14;

struct Contact {
    int64_t id = 0; // the row id; 0 for a contact not stored yet
    std::array<std::optional<QString>, kFieldCount> values; // nothing for Null

    std::optional<QString> &operator[](Field f) { return values[size_t(f)]; }
    const std::optional<QString> &operator[](Field f) const { return values[size_t(f)]; }
    // The field's text; empty for Null.
    QString text(Field f) const { return values[size_t(f)].value_or(QString()); }
    bool operator==(const Contact &) const = default;
};

// Whether every field that `shown` holds has that value in `c` as a list
// shows it (a Null read as empty, a long value cut): what the list showed
// still stands.
bool holds(const Contact &c, const Contact &shown);

// A name as it is stored: without blanks around it, in upper case.
QString storedName(const QString &typed);
// The contact as the book stores it: the name trimmed in upper case, a Null
// as empty text.
Contact asStored(const Contact &c);
// What the sync puts first in the additional information of the server's
// version of a contact that both sides changed, kept beside the book's own;
// the duplicate finder pairs the two by it, and a merge of them takes it away.
inline constexpr char kKeptBySync[] = "Kept by sync: this is the server's version of a contact that was changed "
                                      "here and on the server at the same time; the other version is kept too.";
// The additional information with that note put first.
QString withKeptBySync(const QString &info);
// The additional information without that note, trimmed.
QString withoutKeptBySync(const QString &info);
// Whether additional information as stored (UTF-8) starts with that note.
bool startsWithKeptBySync(std::string_view info);
// What names are compared by: the stored form folded in full, so "straße",
// "STRASSE" and "strasse" are one name, as are "élodie" and "ÉLODIE".
QString nameKey(const QString &name);

} // namespace store
