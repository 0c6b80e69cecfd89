#pragma once
// The contact table `zendrel`: its columns and every statement sent to it.

#include "store/sqlite.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace store::contacts {

inline constexpr char kTable[] = "zendrel";

namespace column {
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
} // namespace column

// The fourteen columns every contact file must have.
inline constexpr std::array<std::string_view, 14> kColumns = {
    column::name, column::ad1, column::ad2, column::city, column::state,
    column::zip, column::countryCode, column::homeNo, column::workNo, column::mobile,
    column::email, column::url, column::addlInfo, column::updated};

// The columns the contact list shows, after its row number.
inline constexpr std::array<std::string_view, 7> kListed = {
    column::name, column::homeNo, column::workNo, column::mobile,
    column::ad1, column::ad2, column::city};

// Adds a row with all fourteen columns bound as ?1 to ?14 in the order of
// kColumns: prepared once, it fills a new file in bulk.
std::string insertStatement();

// The fourteen column names, comma-separated, in the order of kColumns.
std::string columnList();

// Changes every column of the row with id ?15 to ?1 to ?14, in the order of kColumns.
std::string updateStatement();

// Whether the open file has the contact table with all its columns and row
// ids; a text that says what is wrong otherwise.
std::optional<QString> checkShape(Database &db);

// Replaces a name index of an older book that uses our own collation with
// one on SQLite's NOCASE, in one transaction, so other tools can write the
// file. Does nothing to a book without one.
void makePlain(Database &db);

// The date column holds ISO dates (yyyy-MM-dd).
QString dateText(const QDate &date);
QDate dateFrom(const QString &text);

} // namespace store::contacts
