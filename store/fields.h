#pragma once
// The facts of each field of a contact, in one table read by every reader
// and writer: its column in the contact table, how the windows name it,
// how long a text the entry panel lets be typed into it, and where the
// contact list shows it.

#include "store/contact.h"

#include <QString>

#include <array>
#include <string_view>

namespace store {

namespace contacts::column {
inline constexpr char name[] = "fvq_zd_name";
inline constexpr char ad1[] = "fvq_zd_Ad1";
inline constexpr char ad2[] = "fvq_zd_Ad2";
inline constexpr char city[] = "fvq_zd_City";
inline constexpr char state[] = "fvq_zd_state";
inline constexpr char zip[] = "fvq_zd_zip";
inline constexpr char countryCode[] = "fvq_zd_country_code";
inline constexpr char homeNo[] = "fvq_zd_home_no";
inline constexpr char workNo[] = "fvq_zd_work_no";
inline constexpr char mobile[] = "fvq_zd_mobile";
inline constexpr char email[] = "fvq_zd_email";
inline constexpr char url[] = "fvq_zd_url";
inline constexpr char addlInfo[] = "fvq_zd_addl_info";
inline constexpr char updated[] = "fvq_zd_dtupd";
} // namespace contacts::column

struct FieldFacts {
    Field field;
    const char *column;     // in the contact table, matched without regard to case
    const char *label;      // untranslated; fieldLabel() gives it in the program's language
    int typingLimit;        // the longest text the entry panel lets be typed; 0 for the date
    int listedAt;           // its cell in the contact list after the row number, -1 when it is not listed
    const char *listHeader; // that cell's header, untranslated
};

inline constexpr int kListedCount = 7;

// In the order of Field.
inline constexpr std::array<FieldFacts, kFieldCount> kFields = {{
    {Field::name, contacts::column::name, QT_TRANSLATE_NOOP("store::Field", "Name"), 50, 0,
     QT_TRANSLATE_NOOP("store::Field", "Name")},
    {Field::ad1, contacts::column::ad1, QT_TRANSLATE_NOOP("store::Field", "Address 1"), 100, 4,
     QT_TRANSLATE_NOOP("store::Field", "Address 1")},
    {Field::ad2, contacts::column::ad2, QT_TRANSLATE_NOOP("store::Field", "Address 2"), 100, 5,
     QT_TRANSLATE_NOOP("store::Field", "Address2")},
    {Field::city, contacts::column::city, QT_TRANSLATE_NOOP("store::Field", "City"), 50, 6,
     QT_TRANSLATE_NOOP("store::Field", "City")},
    {Field::state, contacts::column::state, QT_TRANSLATE_NOOP("store::Field", "State"), 50, -1, nullptr},
    {Field::zip, contacts::column::zip, QT_TRANSLATE_NOOP("store::Field", "Zip"), 10, -1, nullptr},
    {Field::countryCode, contacts::column::countryCode, QT_TRANSLATE_NOOP("store::Field", "Country Code"), 10, -1,
     nullptr},
    {Field::homeNo, contacts::column::homeNo, QT_TRANSLATE_NOOP("store::Field", "Home Phone"), 15, 1,
     QT_TRANSLATE_NOOP("store::Field", "Home Phone")},
    {Field::workNo, contacts::column::workNo, QT_TRANSLATE_NOOP("store::Field", "Work Phone"), 15, 2,
     QT_TRANSLATE_NOOP("store::Field", "Work Phone")},
    {Field::mobile, contacts::column::mobile, QT_TRANSLATE_NOOP("store::Field", "Mobile"), 15, 3,
     QT_TRANSLATE_NOOP("store::Field", "Mobile")},
    {Field::email, contacts::column::email, QT_TRANSLATE_NOOP("store::Field", "Email"), 50, -1, nullptr},
    {Field::url, contacts::column::url, QT_TRANSLATE_NOOP("store::Field", "Web Site"), 50, -1, nullptr},
    {Field::addlInfo, contacts::column::addlInfo, QT_TRANSLATE_NOOP("store::Field", "Additional Info"), 250, -1,
     nullptr},
    {Field::updated, contacts::column::updated, QT_TRANSLATE_NOOP("store::Field", "Updated"), 0, -1, nullptr},
}};

constexpr const FieldFacts &facts(Field f) { return kFields[size_t(f)]; }

// The listed fields in the order of the contact list's cells.
inline constexpr std::array<Field, kListedCount> kListedFields = [] {
    std::array<Field, kListedCount> listed{};
    for (const FieldFacts &f : kFields)
        if (f.listedAt >= 0)
            listed[size_t(f.listedAt)] = f.field;
    return listed;
}();

// The field's label in the program's language.
QString fieldLabel(Field f);

namespace detail {
constexpr bool inFieldOrder()
{
    for (size_t f = 0; f < kFields.size(); ++f)
        if (kFields[f].field != Field(f))
            return false;
    return true;
}
constexpr bool listedOnce()
{
    int count = 0;
    for (const FieldFacts &f : kFields)
        if (f.listedAt >= 0) {
            ++count;
            if (f.listedAt >= kListedCount || !f.listHeader)
                return false;
            for (const FieldFacts &g : kFields)
                if (&g != &f && g.listedAt == f.listedAt)
                    return false;
        }
    return count == kListedCount;
}
} // namespace detail
static_assert(detail::inFieldOrder(), "kFields is in the order of Field");
static_assert(detail::listedOnce(), "each cell of the contact list shows one field");

} // namespace store
