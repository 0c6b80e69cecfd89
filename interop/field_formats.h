#pragma once
// How the files name each field of a contact: our CSV files' header, what a
// column of another file holding it is read as, and the vCard line it goes
// to. One table, read by every reader and writer of files.

#include "interop/csv.h"
#include "store/contact.h"

#include <array>

namespace interop {

struct FieldFormat {
    store::Field field;
    // The header our CSV files give it: fixed, whatever the windows call the field.
    const char *csvHeader;
    Role role;            // what a column holding it is read as
    const char *kind;     // a phone's kind ("home", "work", "cell"), empty for other fields
    // The property of its own card line; nullptr for a field written into
    // another (the name in FN and N, the address in ADR, the date in REV)
    // and for the country code, the phones' calling code, which vCard lacks.
    const char *vcardProperty;
    int adrPart; // its part of an ADR value, -1 for none
    // How the additional information names a value of it that has no field
    // free: in English, as the information is kept whatever the language.
    const char *infoLabel;
};

// In the order of store::Field.
inline constexpr std::array<FieldFormat, store::kFieldCount> kFieldFormats = {{
    {store::Field::name, "Name", Role::name, "", nullptr, -1, "Name"},
    {store::Field::ad1, "Address 1", Role::street, "", nullptr, 2, "Address 1"},
    {store::Field::ad2, "Address 2", Role::extended, "", nullptr, 1, "Address 2"},
    {store::Field::city, "City", Role::city, "", nullptr, 3, "City"},
    {store::Field::state, "State", Role::state, "", nullptr, 4, "State"},
    {store::Field::zip, "Zip", Role::zip, "", nullptr, 5, "Zip"},
    {store::Field::countryCode, "Phone Country Code", Role::countryCode, "", nullptr, -1, "Country code"},
    {store::Field::homeNo, "Home Phone", Role::phone, "home", "TEL", -1, "Home phone"},
    {store::Field::workNo, "Work Phone", Role::phone, "work", "TEL", -1, "Work phone"},
    {store::Field::mobile, "Mobile", Role::phone, "cell", "TEL", -1, "Mobile"},
    {store::Field::email, "Email", Role::email, "", "EMAIL", -1, "E-mail"},
    {store::Field::url, "Web Site", Role::url, "", "URL", -1, "Web site"},
    {store::Field::addlInfo, "Additional Info", Role::note, "", "NOTE", -1, "Additional info"},
    {store::Field::updated, "Updated", Role::updated, "", nullptr, -1, "Updated"},
}};

constexpr const FieldFormat &format(store::Field f) { return kFieldFormats[size_t(f)]; }

// How a column holding the field is read: its role, and a phone's kind.
ColumnRole columnRole(const FieldFormat &f);

namespace detail {
constexpr bool formatsInFieldOrder()
{
    for (size_t f = 0; f < kFieldFormats.size(); ++f)
        if (kFieldFormats[f].field != store::Field(f))
            return false;
    return true;
}
} // namespace detail
static_assert(detail::formatsInFieldOrder(), "kFieldFormats is in the order of store::Field");

} // namespace interop
