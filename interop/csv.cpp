/*
 * Turns CSV bytes into a header and rows of cells, guesses what each column holds from its header
 * text, and builds a Card per row; it also writes contacts back out as CSV. readCsvTable first
 * brings the bytes to UTF-8, picks the separator from the first record and runs libcsv with
 * onField and onRow collecting cells into Rows. guessMapping gives one ColumnRole per header cell
 * by index, and applyMapping passes every non-blank row through cardOf to a Gatherer.
 * runsAsFormula is shared by writer and reader: appendCsvRow adds an apostrophe before such a cell
 * and onField takes exactly one away, so a cell survives a round trip unchanged.
 */
#include "interop/csv.h"

#include "interop/book_io.h"
#include "interop/field_formats.h"
#include "interop/text_decoding.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <csv.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>

namespace interop {
namespace {

// Both steps are needed: csv_init allocates the parser's internal buffer, which csv_free releases,
// and the struct itself comes from new, so it is deleted after its buffer is gone.
struct ParserFree {
    void operator()(csv_parser *p) const
    {
        csv_free(p);
        delete p;
    }
};
using Parser = std::unique_ptr<csv_parser, ParserFree>;

// csvHeader writes these bytes before the header; asUtf8 takes them as a sign that the data is
// UTF-8.
const char kByteOrderMark[] = "\xEF\xBB\xBF";

// The bytes as UTF-8, and the name of the encoding they came in.
std::pair<QByteArray, QString> asUtf8(QByteArrayView data)
{
    QByteArray converted;
    // The UTF-8 mark or bytes that already read as UTF-8 win over any other guess; the mark is
    // stripped so it does not end up in the first header cell.
    if (data.startsWith(kByteOrderMark) || isUtf8(data))
        return {withoutByteOrderMark(data, converted).toByteArray(), QStringLiteral("UTF-8")};
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF"))
        return {withoutByteOrderMark(data, converted).toByteArray(), QStringLiteral("UTF-16")};
    // With no mark and no valid UTF-8, the bytes are decoded with whatever single legacy charset
    // legacyCharset names, and that name is reported as the encoding.
    const QByteArray name = legacyCharset(data);
    QStringDecoder decoder(name.constData());
    return {QString(decoder(data)).toUtf8(), QString::fromLatin1(name)};
}

// Counts comma, semicolon and tab outside double quotes on the first record only, stopping at the
// first CR or LF outside quotes. A tie goes to the earlier candidate because only a strictly
// higher count replaces it: "a;b,c" gives comma 1, semicolon 1, so comma. Empty text or text with
// none of the three also gives comma.
char detectSeparator(const QByteArray &text)
{
    int counts[3] = {};
    const char candidates[3] = {',', ';', '\t'};
    bool quoted = false;
    // A quote only flips the state; a doubled quote inside a quoted cell flips twice and so leaves
    // it quoted.
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        for (int i = 0; i < 3; ++i)
            counts[i] += !quoted && c == candidates[i];
    }
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (counts[i] > counts[best])
            best = i;
    return candidates[best];
}

// The cells of the row libcsv is still reading pile up in current until onRow moves them into
// rows.
struct Rows {
    std::vector<QStringList> rows;
    QStringList current;
};

// Whether a spreadsheet would run the cell as a formula (=, @, a tab or CR
// first, or + and - before what is no phone number), so it goes out after
// an apostrophe, which shows it as text. A cell that begins with an
// apostrophe before such a cell gets one more, so the reader, which takes
// the apostrophe away again, gives back every cell as it was.
bool runsAsFormula(std::string_view cell)
{
    // Checks the first character only; a leading apostrophe is looked past recursively, so "''=x"
    // counts too and gets a further apostrophe on writing.
    if (cell.empty())
        return false;
    switch (cell.front()) {
    case '=': case '@': case '\t': case '\r': return true;
    case '\'': return runsAsFormula(cell.substr(1));
    case '+': case '-':
        // A cell starting with + or - passes as text only when it holds nothing but digits, spaces
        // and + - ( ) . / and at least one digit: "+44 (0)20 7946" stays as it is, "-x" or "+"
        // alone runs as a formula.
        return cell.find_first_not_of("0123456789 +-()./") != cell.npos || cell.find_first_of("0123456789") == cell.npos;
    default: return false;
    }
}

// Called by libcsv once per cell with the unquoted bytes; the reader's side of the apostrophe rule
// lives here.
void onField(void *data, size_t size, void *rows)
{
    std::string_view cell(static_cast<const char *>(data), size);
    // Strips one apostrophe only when the rest would run as a formula, mirroring appendCsvRow:
    // "=x" was written as "'=x" and comes back "=x", while "'abc" was written as is and stays
    // "'abc". A lone apostrophe is kept.
    if (cell.size() > 1 && cell.front() == '\'' && runsAsFormula(cell.substr(1)))
        cell.remove_prefix(1); // written so by the writer below
    static_cast<Rows *>(rows)->current << QString::fromUtf8(cell.data(), qsizetype(cell.size()));
}

// The rows vector takes the cells by move; clear() then leaves current empty and ready for the
// next row.
void onRow(int, void *data)
{
    auto *rows = static_cast<Rows *>(data);
    rows->rows.push_back(std::move(rows->current));
    rows->current.clear();
}

// libcsv trims what its space function accepts; accepting nothing keeps a cell's leading and
// trailing spaces and tabs.
int noSpace(unsigned char) { return 0; }

// group ties the address columns of one address together; label is the phone kind given to a phone
// column.
struct Known {
    const char *header;
    Role role;
    const char *group;
    const char *label;
};

// Headers that Outlook, Google and Thunderbird write (UTF-8); our own are
// in kFieldFormats.
const Known kKnown[] = {
    {"Display Name", Role::name, "", ""}, {"Full Name", Role::name, "", ""},
    {"First Name", Role::givenName, "", ""}, {"Given Name", Role::givenName, "", ""},
    {"Middle Name", Role::middleName, "", ""}, {"Additional Name", Role::middleName, "", ""},
    {"Last Name", Role::familyName, "", ""}, {"Family Name", Role::familyName, "", ""},
    {"Title", Role::namePrefix, "", ""}, {"Name Prefix", Role::namePrefix, "", ""},
    {"Suffix", Role::nameSuffix, "", ""}, {"Name Suffix", Role::nameSuffix, "", ""},
    {"Postcode", Role::zip, "", ""}, {"Postal Code", Role::zip, "", ""}, {"Phone", Role::phone, "", ""},
    {"Country Code", Role::countryCode, "", ""}, {"Country", Role::country, "", ""},
    {"Home Address", Role::street, "home", ""}, {"Home Address 2", Role::extended, "home", ""},
    {"Home ZipCode", Role::zip, "home", ""}, {"Home Country", Role::country, "home", ""},
    {"Work Address", Role::street, "work", ""}, {"Work Address 2", Role::extended, "work", ""},
    {"Work City", Role::city, "work", ""}, {"Work State", Role::state, "work", ""},
    {"Work ZipCode", Role::zip, "work", ""}, {"Work Country", Role::country, "work", ""},
    {"Home Phone 2", Role::phone, "", "home"}, {"Business Phone", Role::phone, "", "work"},
    {"Business Phone 2", Role::phone, "", "work"}, {"Company Main Phone", Role::phone, "", "work"},
    {"Mobile Phone", Role::phone, "", "cell"},
    {"Mobile Number", Role::phone, "", "cell"}, {"Primary Phone", Role::phone, "", ""},
    {"E-mail", Role::email, "", ""}, {"E-mail Address", Role::email, "", ""},
    {"E-mail 2 Address", Role::email, "", ""}, {"E-mail 3 Address", Role::email, "", ""},
    {"Primary Email", Role::email, "", ""}, {"Secondary Email", Role::email, "", ""},
    {"Web Page", Role::url, "", ""}, {"Web Page 1", Role::url, "", ""},
    {"Web Page 2", Role::url, "", ""}, {"Personal Web Page", Role::url, "", ""},
    {"Notes", Role::note, "", ""}, {"Note", Role::note, "", ""}, {"Last Updated", Role::updated, "", ""},
    {"Modified", Role::updated, "", ""}, {"Last Modified", Role::updated, "", ""},
    {"Address Line 1", Role::street, "", ""}, {"Address Line 2", Role::extended, "", ""},
    {"Address Line 3", Role::extended, "", ""},
    // Outlook in German
    {"Anrede", Role::namePrefix, "", ""}, {"Vorname", Role::givenName, "", ""},
    {"Weitere Vornamen", Role::middleName, "", ""}, {"Nachname", Role::familyName, "", ""},
    {"Straße geschäftlich", Role::street, "work", ""}, {"Straße geschäftlich 2", Role::extended, "work", ""},
    {"Straße geschäftlich 3", Role::extended, "work", ""}, {"Ort geschäftlich", Role::city, "work", ""},
    {"Region geschäftlich", Role::state, "work", ""}, {"Postleitzahl geschäftlich", Role::zip, "work", ""},
    {"Land/Region geschäftlich", Role::country, "work", ""}, {"Postfach geschäftlich", Role::poBox, "work", ""},
    {"Straße privat", Role::street, "home", ""}, {"Straße privat 2", Role::extended, "home", ""},
    {"Straße privat 3", Role::extended, "home", ""}, {"Ort privat", Role::city, "home", ""},
    {"Bundesland/Kanton privat", Role::state, "home", ""}, {"Postleitzahl privat", Role::zip, "home", ""},
    {"Land/Region privat", Role::country, "home", ""}, {"Postfach privat", Role::poBox, "home", ""},
    {"Telefon geschäftlich", Role::phone, "", "work"}, {"Telefon geschäftlich 2", Role::phone, "", "work"},
    {"Telefon Firma", Role::phone, "", "work"}, {"Telefon privat", Role::phone, "", "home"},
    {"Telefon privat 2", Role::phone, "", "home"}, {"Mobiltelefon", Role::phone, "", "cell"},
    {"Mobiltelefon 2", Role::phone, "", "cell"}, {"Haupttelefon", Role::phone, "", ""},
    {"Autotelefon", Role::phone, "", "car"}, {"Fax geschäftlich", Role::phone, "", "fax"},
    {"Fax privat", Role::phone, "", "fax"}, {"Weiteres Fax", Role::phone, "", "fax"},
    {"E-Mail-Adresse", Role::email, "", ""}, {"E-Mail 2: Adresse", Role::email, "", ""},
    {"E-Mail 3: Adresse", Role::email, "", ""}, {"Webseite", Role::url, "", ""}, {"Notizen", Role::note, "", ""},
};

// Extras: kept under their header.
const char *const kExtras[] = {
    "Company", "Department", "Job Title", "Organization", "Organization Name", "Organization Title",
    "Organization Department", "Birthday", "Anniversary", "Nickname", "Screen Name", "Birth Year",
    "Birth Month", "Birth Day", "Custom 1", "Custom 2", "Custom 3", "Custom 4", "Spouse", "Children",
    "Profession", "Office Location", "Gender", "Initials",
    "Firma", "Abteilung", "Position", "Geburtstag", "Jahrestag", "Spitzname", "Partner", "Kinder", "Beruf"};

// The extras that name a company: a row without a person's name is named by it.
const char *const kCompanies[] = {"Company", "Organization", "Organization Name", "Firma"};

// Outlook's address columns: "Business Street 2", "Home Postal Code".
std::optional<ColumnRole> outlookAddress(const QString &header)
{
    // Each header is tried against every "<prefix> <part>" pair, case-insensitive, so "home postal
    // code" gives zip in group "home"; the column gets no label.
    static const std::pair<const char *, const char *> groups[] = {{"Business", "work"}, {"Home", "home"}, {"Other", "other"}};
    static const std::pair<const char *, Role> parts[] = {
        {"Street", Role::street}, {"Street 2", Role::extended}, {"Street 3", Role::extended},
        {"City", Role::city}, {"State", Role::state}, {"Postal Code", Role::zip},
        {"Country/Region", Role::country}, {"Country", Role::country}, {"PO Box", Role::poBox}};
    for (const auto &[prefix, group] : groups)
        for (const auto &[part, role] : parts)
            if (header.compare(QStringLiteral("%1 %2").arg(QLatin1String(prefix), QLatin1String(part)), Qt::CaseInsensitive) == 0)
                return ColumnRole{role, QLatin1String(group), {}};
    return std::nullopt;
}

// Declared ahead because googleColumn below calls it.
std::optional<ColumnRole> numberedRole(const QString &group, const QString &part);

// Google's numbered columns: "Phone 1 - Value", "Address 2 - City".
std::optional<ColumnRole> googleColumn(const QString &header)
{
    // Capture 1 is the numbered group ("Phone 1"), capture 2 the part after " - ", compared in
    // lower case by numberedRole.
    static const QRegularExpression pattern(QStringLiteral("^(.+ \\d+) - (.+)$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = pattern.match(header);
    if (!m.hasMatch())
        return std::nullopt;
    std::optional<ColumnRole> found = numberedRole(m.captured(1), m.captured(2).toLower());
    // Google puts several values of one cell together with " ::: ", which values() splits again
    // for these columns.
    if (found)
        found->split = true;
    return found;
}

std::optional<ColumnRole> numberedRole(const QString &group, const QString &part)
{
    // The group without its trailing number, in lower case: "Address 2" gives "address".
    const QString what = group.section(QLatin1Char(' '), 0, -2).toLower();
    // A type or label column carries the kind for the whole group; cardOf reads it before any
    // value of that group.
    if (part == QLatin1String("type") || part == QLatin1String("label"))
        return ColumnRole{Role::kindOf, group, {}};
    if (what == QLatin1String("address")) {
        static const std::pair<const char *, Role> parts[] = {
            {"street", Role::street}, {"extended address", Role::extended}, {"po box", Role::poBox},
            {"city", Role::city}, {"region", Role::state}, {"postal code", Role::zip}, {"country", Role::country}};
        for (const auto &[name, role] : parts)
            if (part == QLatin1String(name))
                return ColumnRole{role, group, {}};
        // An address part not in the table gets a default ColumnRole rather than nullopt, so
        // roleOf stops here and does not test the header for the phone words.
        return ColumnRole{}; // "Formatted" repeats the parts
    }
    // Only organization keeps its other parts, as extras named after the part with a capital first
    // letter ("title" gives "Title", "name" gives "Organization"); any other non-value part gives
    // nullopt, so roleOf goes on to the phone words.
    if (part != QLatin1String("value")) {
        if (what == QLatin1String("organization"))
            return ColumnRole{Role::extra, group,
                              part == QLatin1String("name") ? QStringLiteral("Organization") : part.at(0).toUpper() + part.mid(1)};
        return std::nullopt;
    }
    if (what == QLatin1String("phone"))
        return ColumnRole{Role::phone, group, {}};
    if (what == QLatin1String("e-mail"))
        return ColumnRole{Role::email, group, {}};
    if (what == QLatin1String("website"))
        return ColumnRole{Role::url, group, {}};
    // A value column of any other group is kept as an extra under the group's name without its
    // number: "Relation 1 - Value" is kept as "Relation".
    return ColumnRole{Role::extra, group, group.section(QLatin1Char(' '), 0, -2)};
}

// The order of tests decides clashes: our own headers first, then the known names, the extras, the
// Outlook address names and the Google numbered columns, and only then any header holding a phone
// word. So "Phone 1 - Type" becomes a kind column and not a phone.
ColumnRole roleOf(const QString &raw)
{
    // simplified() trims and collapses runs of whitespace, so "Home  Phone 2 " matches "Home Phone
    // 2".
    const QString header = raw.simplified();
    for (const FieldFormat &f : kFieldFormats)
        if (header.compare(QLatin1String(f.csvHeader), Qt::CaseInsensitive) == 0)
            return columnRole(f);
    for (const Known &k : kKnown)
        if (header.compare(QString::fromUtf8(k.header), Qt::CaseInsensitive) == 0)
            return {k.role, QLatin1String(k.group), QLatin1String(k.label)};
    for (const char *extra : kExtras)
        if (header.compare(QString::fromUtf8(extra), Qt::CaseInsensitive) == 0)
            return {Role::extra, {}, header};
    if (auto outlook = outlookAddress(header))
        return *outlook;
    if (auto google = googleColumn(header))
        return *google;
    // Other phones: "Business Fax", "Car Phone", "Pager Number".
    for (const char *word : {"phone", "fax", "pager", "telefon"})
        if (header.contains(QLatin1String(word), Qt::CaseInsensitive))
            return {Role::phone, {}, phoneKind(header).isEmpty() ? header.toLower() : phoneKind(header)};
    // A header nothing recognises gets the default ColumnRole.
    return {};
}

// Without split the whole cell is one value, empty parts included; with split, empty pieces
// between separators are dropped.
QStringList values(const QString &cell, const ColumnRole &col)
{
    return col.split ? cell.split(QStringLiteral(" ::: "), Qt::SkipEmptyParts) : QStringList{cell};
}

// Maps an address role to the field of Address it fills; any other role, in practice a country
// code that is no calling code, lands in isoCountry.
QString &part(Address &a, Role role)
{
    switch (role) {
    case Role::street: return a.street;
    case Role::extended: return a.extended;
    case Role::poBox: return a.poBox;
    case Role::city: return a.city;
    case Role::state: return a.state;
    case Role::zip: return a.zip;
    case Role::country: return a.country;
    default: return a.isoCountry;
    }
}

// The separator goes only between two non-empty pieces, so an empty first value leaves no leading
// separator.
void append(QString &to, const QString &value, const QString &separator)
{
    if (!value.isEmpty())
        to += (to.isEmpty() ? QString() : separator) + value;
}

// The date of ten characters yyyy-MM-dd as it is, or empty: what the date
// parser gives for them, without its cost at every row of a large file.
QString isoDay(const QString &day)
{
    // Anything but four digits, dash, two digits, dash, two digits, forming a real calendar day,
    // gives empty, and dateOf then tries its other formats.
    if (day.size() != 10 || day[4] != u'-' || day[7] != u'-')
        return {};
    // Gives -1 at the first non-digit, which the check below treats as not a date.
    auto number = [&](qsizetype from, qsizetype length) {
        int n = 0;
        for (qsizetype at = from; at < from + length; ++at) {
            if (day[at] < u'0' || day[at] > u'9')
                return -1;
            n = n * 10 + (day[at].unicode() - u'0');
        }
        return n;
    };
    const int year = number(0, 4), month = number(5, 2), dayOfMonth = number(8, 2);
    return year >= 0 && month >= 0 && dayOfMonth >= 0 && QDate::isValid(year, month, dayOfMonth) ? day : QString();
}

// A date as the address books write it, as yyyy-MM-dd; empty when it is none.
QString dateOf(const QString &text)
{
    // Everything from the first space or T on is cut off, so a time after the day is ignored.
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && trimmed[end] != u' ' && trimmed[end] != u'T')
        ++end;
    const QString day = trimmed.left(end);
    if (QString iso = isoDay(day); !iso.isEmpty())
        return iso;
    // Formats are tried in order and the first valid parse wins, so a text that reads both as
    // d.M.yyyy and as M/d/yyyy cannot arise since their separators differ; a match is given back
    // as yyyy-MM-dd.
    for (const char *format : {"yyyy-MM-dd", "d.M.yyyy", "M/d/yyyy", "yyyy/M/d", "yyyyMMdd"})
        if (const QDate date = QDate::fromString(day, QLatin1String(format)); date.isValid())
            return date.toString(Qt::ISODate);
    return {};
}

Card cardOf(const QStringList &row, const CsvMapping &mapping, int rowNumber)
{
    // A country code column holding only a plus or 00 and one to three digits, the first not zero,
    // is a phone calling code; anything else counts as an address's country.
    static const QRegularExpression callingCodeOnly(QStringLiteral("^\\s*(\\+|00)[1-9]\\d{0,2}\\s*$"));
    Card card;
    card.where = QStringLiteral("Row %1").arg(rowNumber);
    // Kinds are gathered in a first pass because a group's kind column may stand after its value
    // columns.
    QHash<QString, QString> kinds; // group -> its kind column's text
    for (size_t c = 0; c < mapping.columns.size() && c < size_t(row.size()); ++c)
        if (mapping.columns[c].role == Role::kindOf)
            kinds[mapping.columns[c].group] = row[qsizetype(c)];
    // A leading "* " marks Google's preferred value.
    auto kindOf = [&](const ColumnRole &col, bool *preferred) {
        // With no kind column the column's own label, or else its group name, is the kind; a star
        // marks the preferred value, and every star is removed before trimming.
        QString kind = kinds.value(col.group, col.label.isEmpty() ? col.group : col.label);
        *preferred = kind.startsWith(QLatin1Char('*'));
        return kind.remove(QLatin1Char('*')).trimmed();
    };
    // Prefix, given, middle, family and suffix in that order, the same order as the table below
    // that indexes them.
    QString nameParts[5];
    // A map finds an address by group, but sorts by group name, so addressOrder keeps the order in
    // which groups first showed up.
    std::map<QString, Address> addresses;
    std::vector<QString> addressOrder;
    for (size_t c = 0; c < mapping.columns.size() && c < size_t(row.size()); ++c) {
        const ColumnRole &col = mapping.columns[c];
        const QString &cell = row[qsizetype(c)];
        if (cell.isEmpty())
            continue;
        bool preferred = false;
        const QStringList given = values(cell, col);
        for (const QString &value : given) {
            // Google marks a group preferred: its first value.
            const bool later = &value != &given.front();
            switch (col.role) {
            case Role::name: append(card.name, value, QStringLiteral(" ")); break;
            case Role::namePrefix:
            case Role::givenName:
            case Role::middleName:
            case Role::familyName:
            case Role::nameSuffix: {
                static const Role order[] = {Role::namePrefix, Role::givenName, Role::middleName, Role::familyName, Role::nameSuffix};
                append(nameParts[std::find(order, order + 5, col.role) - order], value, QStringLiteral(" "));
                break;
            }
            case Role::countryCode:
                if (callingCodeOnly.match(value).hasMatch()) {
                    card.phoneCountryCode = value.trimmed();
                    break;
                }
                // A country code that is no calling code is handled as an address part; part()
                // puts it in isoCountry.
                [[fallthrough]]; // an address's country
            case Role::street: case Role::extended: case Role::poBox: case Role::city:
            case Role::state: case Role::zip: case Role::country: {
                if (!addresses.count(col.group))
                    addressOrder.push_back(col.group);
                Address &a = addresses[col.group];
                // Every part of a group sets the kind again; the parts share the group's kind
                // column, so it comes out the same.
                a.kind = kindOf(col, &preferred);
                append(part(a, col.role), value, QStringLiteral(", "));
                break;
            }
            case Role::phone: {
                // A kind with no column of its own ("car phone") keeps its words.
                const QString kind = phoneKind(kindOf(col, &preferred));
                const Phone phone{value, kind.isEmpty() ? col.label : kind};
                // Only the first value of a preferred cell goes to the front; the rest of that
                // cell and every unpreferred phone go to the end.
                card.phones.insert(preferred && !later ? card.phones.begin() : card.phones.end(), phone);
                break;
            }
            case Role::email:
            case Role::url: {
                std::vector<Listed> &list = col.role == Role::email ? card.emails : card.urls;
                // Emails and web pages keep no kind; the call is made only to learn whether the
                // value is preferred.
                kindOf(col, &preferred);
                list.insert(preferred && !later ? list.begin() : list.end(), Listed{value});
                break;
            }
            case Role::note: append(card.note, value, QStringLiteral("\n")); break;
            case Role::updated:
                // Each date value replaces the one before, and one that cannot be read leaves
                // updated empty and is noted in leftOut.
                card.updated = dateOf(value);
                if (card.updated.isEmpty())
                    card.leftOut << QStringLiteral("the date \"%1\", not one that could be read,").arg(shown(value));
                break;
            // An extra without a label is kept under the column's header text, or an empty name
            // where the row is longer than the header.
            case Role::extra: card.extras.emplace_back(col.label.isEmpty() ? mapping.header.value(qsizetype(c)) : col.label, value); break;
            case Role::ignore:
            case Role::kindOf: break;
            }
        }
    }
    // A full name column wins; otherwise the parts are joined and simplified, so empty parts leave
    // no double spaces.
    if (card.name.isEmpty())
        card.name = QStringList(std::begin(nameParts), std::end(nameParts)).join(QLatin1Char(' ')).simplified();
    // Once the name is set the test fails, so the first extra in the row that names a company
    // becomes the name of a row with no person's name.
    for (const auto &[label, value] : card.extras)
        for (const char *company : kCompanies)
            if (card.name.isEmpty() && label.compare(QLatin1String(company), Qt::CaseInsensitive) == 0)
                card.name = value;
    for (const QString &group : addressOrder)
        card.addresses.push_back(addresses[group]);
    return card;
}

} // namespace

// Empty input gives an empty header and no rows.
CsvTable readCsvTable(QByteArrayView data)
{
    CsvTable table;
    auto [text, encoding] = asUtf8(data);
    table.encoding = encoding;
    table.separator = detectSeparator(text);
    // The parser is owned by Parser from here on, so the throws below still free it.
    Parser parser(new csv_parser);
    csv_init(parser.get(), 0); // fails only for a null parser
    csv_set_delim(parser.get(), (unsigned char)table.separator);
    csv_set_space_func(parser.get(), noSpace);
    Rows rows;
    // csv_parse gives back how many bytes it used; fewer than all means it stopped.
    if (csv_parse(parser.get(), text.constData(), size_t(text.size()), onField, onRow, &rows) != size_t(text.size()))
        throw std::bad_alloc(); // without the strict option only memory can run out
    constexpr int kFieldBegun = 2; // libcsv's state inside a field
    // A quote opened and still inside a field at the end would take the rest of the file as one
    // cell, so nothing is read. The row is counted from one with the header as row one: with the
    // header and two rows complete, row 4 is named.
    if (parser->quoted && parser->pstate == kFieldBegun)
        throw FileError(QStringLiteral("Row %1 opens a quote that is never closed, so the rest of the file would be "
                                       "one value; nothing was read.")
                            .arg(rows.rows.size() + 1)
                            .toStdString());
    // Hands over a last row that has no line break after it.
    csv_fini(parser.get(), onField, onRow, &rows);
    // The first record is the header; the rows are moved out after it.
    if (!rows.rows.empty()) {
        table.header = rows.rows.front();
        table.rows.assign(std::make_move_iterator(rows.rows.begin() + 1), std::make_move_iterator(rows.rows.end()));
    }
    return table;
}

ColumnRole columnRole(const FieldFormat &f) { return {f.role, {}, QLatin1String(f.kind)}; }

CsvMapping guessMapping(const QStringList &header)
{
    // Column i of the mapping belongs to header cell i.
    CsvMapping mapping{header, {}};
    for (const QString &h : header)
        mapping.columns.push_back(roleOf(h));
    return mapping;
}

Imported applyMapping(const CsvTable &table, const CsvMapping &mapping)
{
    Imported read;
    Gatherer gathered(read, Extras::intoInfo);
    QStringList unread;
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const QStringList &row = table.rows[r];
        // A row of only empty or whitespace cells adds no card and reports no unread columns.
        if (std::all_of(row.begin(), row.end(), [](const QString &cell) { return cell.trimmed().isEmpty(); }))
            continue; // a blank line
        for (qsizetype c = 0; c < row.size(); ++c) {
            // A non-empty cell counts as unread when its column has no mapping or is set to be
            // ignored; each column name is listed once, in the order first seen.
            const bool mapped = size_t(c) < mapping.columns.size() && mapping.columns[size_t(c)].role != Role::ignore;
            if (mapped || row[c].isEmpty())
                continue;
            // Beyond the header a column is named by its number from one: the fourth is "column
            // 4".
            const QString name = shown(mapping.header.value(c, QStringLiteral("column %1").arg(c + 1)));
            if (!unread.contains(name))
                unread << name;
        }
        // Rows are numbered as in the file: the header is row 1, so the first data row is row 2.
        gathered.add(cardOf(row, mapping, int(r) + 2));
    }
    // Goes first among the notes.
    if (!unread.isEmpty())
        read.notes.prepend(QStringLiteral("Columns not imported: %1").arg(unread.join(QStringLiteral(", "))));
    return read;
}

QByteArray csvHeader(char separator)
{
    // Each field's header is put at the index of its field, so the header lines up with the rows
    // FieldBytes gives.
    StoredFields names;
    for (const FieldFormat &f : kFieldFormats)
        names[size_t(f.field)] = f.csvHeader;
    // The byte order mark comes before the header, ahead of the first quote.
    QByteArray out(kByteOrderMark);
    appendCsvRow(out, names, separator);
    return out;
}

void appendCsvRow(QByteArray &out, const StoredFields &fields, char separator)
{
    // Every field in quotes, a quote in it doubled.
    for (size_t f = 0; f < fields.size(); ++f) {
        const std::string_view value = fields[f];
        out += '"';
        if (runsAsFormula(value))
            out += '\'';
        // Each pass copies up to and including the next quote and then adds one more: a"b goes out
        // as a""b.
        for (size_t from = 0;;) {
            const size_t quote = value.find('"', from);
            out.append(value.data() + from, qsizetype((quote == value.npos ? value.size() : quote + 1) - from));
            if (quote == value.npos)
                break;
            out += '"';
            from = quote + 1;
        }
        out += '"';
        // The last field ends the row with CR LF, every other field with the separator; a row with
        // no fields writes nothing.
        out += f + 1 == fields.size() ? QByteArrayView("\r\n") : QByteArrayView(&separator, 1);
    }
}

QByteArray writeCsv(const std::vector<store::Contact> &contacts, char separator)
{
    // One row per contact follows the header, in the order given.
    QByteArray out = csvHeader(separator);
    for (const store::Contact &c : contacts)
        appendCsvRow(out, FieldBytes(c).fields(), separator);
    return out;
}

} // namespace interop
