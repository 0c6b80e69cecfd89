#pragma once
// vCards (versions 2.1, 3.0 and 4.0) read into contacts, and contacts
// written as vCards.

#include "interop/card.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace interop {

// Every card in the bytes. A damaged card is skipped and told by its line
// number; the cards around it are read.
Imported readVCards(QByteArrayView data, Extras extras = Extras::intoInfo);

// The first card in the bytes as a contact server keeps it (what has no
// column stays in the card), and the line each field was read from.
struct ReadCard {
    store::Contact contact;
    FieldLines lines{};
};
ReadCard readVCard(QByteArrayView data);

// One content line of a card as the reader takes it, for a caller that
// keeps the card's own lines (the sync): unfolded, with its property name
// (no group) and parameters in upper case and its value as text, escapes
// undone. A line that is no property has only its texts and number.
struct VCardLine {
    QByteArray text;
    QByteArray raw;  // the line as the data has it: folded, with its line break
    int number = 0;  // the line of the data it starts on, counted from 1
    qsizetype valueAt = 0; // where the value starts in `text`
    QByteArray group; // "ITEM1" of "item1.TEL:...", upper case; empty for none
    QByteArray name;
    std::vector<std::pair<QByteArray, QByteArray>> params; // name and value, one pair per value
    QString value;
    // Whether a parameter is named so or has this value: PREF, CELL.
    bool holds(QByteArrayView word) const;
    // The parts of a structured value (N, ADR, ORG) or a list (CATEGORIES,
    // with ','), split where no backslash escapes the separator, each as text.
    QStringList parts(char separator = ';') const;
    // The same parts as the line writes them: escapes and encoding kept.
    std::vector<QByteArrayView> writtenParts(char separator = ';') const;
    // The kinds its TYPE parameters give, in lower case ("work, fax"), as
    // the reader names a value's kind: PREF, VOICE, INTERNET and X400,
    // which tell a person nothing, left out.
    QString kind() const;
    // The bytes of a value given inline (ENCODING=b, 2.1's BASE64,
    // VALUE=BINARY, or a data: URI); nothing for text or an address.
    std::optional<QByteArray> inlineData() const;
};
std::vector<VCardLine> readVCardLines(QByteArrayView data);
// What the card of these lines says, as readVCards reads a card.
Card readCard(const std::vector<VCardLine> &lines);

// Rules of the reader for callers that read a card's lines themselves.
// An X-ABLabel as a person reads it: "_$!<Spouse>!$_", a label of the
// address book that wrote the card, is "spouse"; a typed label stays.
QString ownLabel(const QString &label);
// The name that the parts of N give: prefix, given, additional and family
// names, suffix, one space between them.
QString personName(const QStringList &n);
// A date value (BDAY, REV) as yyyy-MM-dd: the eight digits before any 'T';
// empty when they are no date.
QString isoDate(QByteArrayView value);

// What a search finds a card by: the value of each of its lines as the
// reader takes it, structured values part by part, but for the card's
// frame (BEGIN, END, VERSION, PRODID, UID, REV), its labels (X-ABLABEL)
// and what is no text (inline data, a photo, a logo, a sound, a key).
// `take` gets each value as UTF-8, viewed only until it returns, and
// whether it is a telephone number (which a search also looks for by its digits).
void eachSearchedValue(QByteArrayView card, const std::function<void(std::string_view value, bool phone)> &take);

// The line with another value in place of its own, its group, parameters
// and line break kept, folded as the writer folds: a text value escaped, a
// tel: URI still one, a quoted-printable value still quoted-printable (in
// UTF-8) and broken by soft line breaks.
QByteArray withValue(const VCardLine &line, const QString &value);
// The line of a structured value (ADR) with the parts that `parts` has a
// value for replaced, the others kept as the line wrote them.
QByteArray withParts(const VCardLine &line, const std::vector<std::optional<QString>> &parts);

enum class VCardVersion { v3, v4 };

// The contacts as vCards: CRLF line ends, lines folded at 75 octets, FN, N
// and UID on every card, REV from the date of the last update.
QByteArray writeVCards(const std::vector<store::Contact> &contacts, VCardVersion version);
// Appends one such card: the contact of row `id` (0 for none) with these fields.
void appendVCard(QByteArray &out, int64_t id, const StoredFields &fields, VCardVersion version);

// The lines of a card of another version (2.1, 3.0 or 4.0) as a card of
// `version`, line by line, every value kept: the VERSION line; a preference
// as the version writes it (TYPE=PREF, PREF=1), where 3.0 has the lines of a
// property ranked by PREF in the order of their ranks and the most preferred
// as TYPE=PREF; 2.1's bare types as TYPE=; 2.1's text in a charset or
// quoted-printable as UTF-8 text; inline binary data as ENCODING=b (3.0) or
// a data: URI (4.0); a tel: URI as the number (3.0); a property the version
// has not as an X- property of its name (LABEL and AGENT in 4.0, KIND,
// GENDER, ANNIVERSARY in 3.0). Lines that need none of this stay byte for
// byte; a card of `version` is given back as it is.
QByteArray inVersion(const std::vector<VCardLine> &lines, VCardVersion version);

// The line with its value in UTF-8 and no CHARSET parameter: a value in
// another charset (the line's, or else `legacy` for bytes that are not
// UTF-8) recoded, a quoted-printable one still quoted-printable.
QByteArray inUtf8(const VCardLine &line, QByteArrayView legacy);

} // namespace interop
