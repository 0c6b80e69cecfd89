#pragma once
// What one vCard or one CSV row says about a person, before it meets the
// fourteen columns, and the step that fits it into them: what has no column
// of its own goes into the additional information, and whatever is left out
// is told in the notes.

#include "store/contact.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace interop {

struct Address {
    // `isoCountry` is the country as a code of letters (vCard's CC): "DE".
    QString poBox, extended, street, city, state, zip, country, isoCountry;
    QString kind; // home, work, ... as the file names it; may be empty
    int line = 0; // the number of the card line it was read from, 0 for none (as VCardLine::number)
    bool empty() const;
};

struct Phone {
    QString number;
    QString kind; // home, work or cell fill their own column; empty fills any free one; others go to the notes
    int line = 0;
};

// An e-mail address or a web site, and the card line it was read from.
struct Listed {
    QString text;
    int line = 0;
};

struct Card {
    QString where; // how the report names it: "Line 12" or "Row 3"
    QString uid;
    QString name;
    QString note;
    QString updated; // yyyy-MM-dd, or empty
    std::vector<Address> addresses; // the preferred first
    std::vector<Phone> phones;
    // The phones' country calling code where the file names it as such
    // ("+49"); else the one every phone is typed with, if they share one.
    QString phoneCountryCode;
    std::vector<Listed> emails, urls; // the preferred first
    std::vector<std::pair<QString, QString>> extras; // label and value, for the additional information
    QStringList leftOut; // what could not be kept at all
    QByteArray text;     // a vCard as the file has it, BEGIN to END; empty for a row of another file
    QStringList inCard;  // what a vCard holds that no field takes, such as a photo: the card alone keeps it
};

// Contacts read from a file, and what the reading could not keep as it was.
struct Imported {
    std::vector<store::Contact> contacts;
    QStringList notes;
    // Empty, or the card of each contact (Card::text), kept with it.
    std::vector<QByteArray> cards;
};

// The column a phone kind fills: "home", "work", "cell", empty for any free
// one, or another word (fax, pager) for one with no column of its own.
QString phoneKind(const QString &typeText);

// How the additional information names a value of a kind: "Phone (fax)",
// or the label alone for a value of no kind.
QString withKind(const QString &label, const QString &kind);

// Where what has no column of its own goes: into the additional
// information (an import, which dates a card without a date by the day it
// is read), or nowhere, as it stays in the card it came from (a card kept
// on a contacts server).
enum class Extras { intoInfo, leftInCard };

// For each field, the number of the card line its value was read from, 0
// for none: kept for the addresses, phones, e-mail addresses and web sites.
using FieldLines = std::array<int, store::kFieldCount>;

// Fills the fields the card gives a value for, each value whole, and leaves
// the others Null; appends to `notes` what was left out. Which of several
// values a field takes is decided here alone: the most preferred (lowest
// PREF) first, and among equals the first in the card; a phone goes to the
// column of its kind (CELL the mobile, HOME and WORK their numbers), one of
// no kind to the first free of them. `from` gets the line of each value.
store::Contact fit(const Card &card, QStringList &notes, Extras extras = Extras::intoInfo, FieldLines *from = nullptr);

// The contacts of one file's cards, each card once. Cards with one name are
// as many people; a card is the same card read again when it has the UID
// of an earlier one or gives the very same contact, and is then left out
// and told in the notes.
class Gatherer {
public:
    Gatherer(Imported &read, Extras extras) : read_(read), extras_(extras) {}
    void add(const Card &card);
    // Makes room for about `count` cards at once, not as they come.
    void expect(size_t count);

private:
    Imported &read_;
    const Extras extras_;
    std::vector<QString> where_;       // of each contact kept
    QHash<QString, QString> uids_;     // UID -> where its card is
    QMultiHash<size_t, size_t> kept_;  // hash of a contact -> its index
};

// A value of a file as a note names it: whole when it is short, else its
// beginning and its length.
QString shown(const QString &value);

// The fourteen fields as UTF-8 text, a Null as empty: how the writers take
// a contact, so a stored row goes to them without becoming QStrings.
using StoredFields = std::array<std::string_view, store::kFieldCount>;

// A contact's fields made UTF-8 and held for the views of `fields()`.
class FieldBytes {
public:
    explicit FieldBytes(const store::Contact &contact);
    FieldBytes(const FieldBytes &) = delete;
    FieldBytes &operator=(const FieldBytes &) = delete;
    const StoredFields &fields() const { return fields_; }

private:
    std::array<QByteArray, store::kFieldCount> bytes_;
    StoredFields fields_;
};

} // namespace interop
