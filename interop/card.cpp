/*
 * Turns a Card read from a vCard or a CSV row into a store::Contact. fit hands the values to a
 * Fitter in a fixed order: name, first address, phones, calling code, e-mail addresses, web sites,
 * date, and the card's extras. The first value offered to a field keeps it, so that order and the
 * order within each list decide which value wins. What finds no field goes to the additional
 * information, or nowhere when it stays in the card. Gatherer passes each card through fit, leaves
 * out repeats by UID or by equal contact, and notes each one it leaves out.
 */
#include "interop/card.h"

#include "interop/field_formats.h"
#include "store/phone_number.h"

#include <QDate>
#include <algorithm>

namespace interop {
namespace {

using store::Field;


QString joined(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept << p;
    return kept.join(separator);
}

// Collects one contact's fields: offer fills free fields, extra gathers lines for the additional
// information, and finish builds that text and writes the notes; from_, when given, gets the card
// line of each value.
class Fitter {
public:
    Fitter(const Card &card, QStringList &notes, Extras extras, FieldLines *from)
        : card_(card), notes_(notes), mode_(extras), from_(from)
    {
        if (from_)
            from_->fill(0);
    }

    // Sets the field when it is still free; false when it is taken.
    bool offer(Field field, const QString &value, int line = 0)
    {
        auto &slot = contact_[field];
        // An empty value counts as placed without taking the field, so an empty phone number
        // neither fills a column nor goes to the additional information.
        if (value.isEmpty())
            return true;
        // The field is already taken by an earlier offer, so the caller can send this value
        // elsewhere.
        if (slot)
            return false;
        slot = value;
        if (from_)
            (*from_)[size_t(field)] = line;
        return true;
    }

    void extra(const QString &label, const QString &value)
    {
        if (!value.isEmpty() && mode_ == Extras::intoInfo)
            extras_ << label + QStringLiteral(": ") + value;
    }

    store::Contact finish()
    {
        QString info = card_.note;
        // The card's own note comes first, then each extra on a line of its own: "Met in
        // Bonn\nPhone (fax): 123".
        for (const QString &line : extras_)
            info += (info.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        offer(Field::addlInfo, info);
        for (const QString &what : card_.leftOut)
            notes_ << QStringLiteral("%1: %2 was left out").arg(card_.where, what);
        for (const QString &what : card_.inCard)
            notes_ << QStringLiteral("%1: %2 is kept in the contact's card, not in a field").arg(card_.where, what);
        // The contact is moved out, so finish is called once, as the last step.
        return std::move(contact_);
    }

private:
    const Card &card_;
    QStringList &notes_;
    QStringList extras_;
    const Extras mode_;
    FieldLines *const from_;
    store::Contact contact_;
};

QString oneLine(const Address &a)
{
    return joined({a.poBox, a.extended, a.street, a.city, a.state, a.zip, a.country, a.isoCountry},
                  QStringLiteral(", "));
}

void fitAddresses(const Card &card, Fitter &fitter)
{
    bool placed = false;
    // The first address that holds anything fills the fields; each later one becomes one line of
    // the additional information, such as "Address (work): Main St 1, Bonn".
    for (const Address &a : card.addresses) {
        if (a.empty())
            continue;
        if (placed) {
            fitter.extra(withKind(QStringLiteral("Address"), a.kind), oneLine(a));
            continue;
        }
        placed = true;
        fitter.offer(Field::ad1, a.street, a.line);
        fitter.offer(Field::ad2, joined({a.extended, a.poBox}, QStringLiteral(", ")), a.line);
        fitter.offer(Field::city, a.city, a.line);
        fitter.offer(Field::state, a.state, a.line);
        fitter.offer(Field::zip, a.zip, a.line);
        // The country code box holds the phones' calling code, never the address's country.
        const bool same = a.country.compare(a.isoCountry, Qt::CaseInsensitive) == 0;
        fitter.extra(QStringLiteral("Country"), joined({a.country, same ? QString() : a.isoCountry}, QStringLiteral(", ")));
    }
}

void fitPhones(const Card &card, Fitter &fitter)
{
    // Three passes: phones of a known kind to their own column, phones of no kind to any free
    // phone column, and the rest to the additional information.
    std::vector<bool> placed(card.phones.size(), false);
    // A phone of a kind goes to the field of that kind, one of no kind to the first free phone field.
    for (size_t i = 0; i < card.phones.size(); ++i)
        for (const FieldFormat &f : kFieldFormats)
            if (f.role == Role::phone && card.phones[i].kind == QLatin1String(f.kind))
                placed[i] = fitter.offer(f.field, card.phones[i].number, card.phones[i].line);
    // A phone whose kind names a column that is already taken does not move to another column; it
    // ends up in the additional information.
    for (size_t i = 0; i < card.phones.size(); ++i)
        if (!placed[i] && card.phones[i].kind.isEmpty())
            for (const FieldFormat &f : kFieldFormats)
                if (!placed[i] && f.role == Role::phone)
                    placed[i] = fitter.offer(f.field, card.phones[i].number, card.phones[i].line);
    for (size_t i = 0; i < card.phones.size(); ++i)
        if (!placed[i])
            fitter.extra(withKind(QStringLiteral("Phone"), card.phones[i].kind), card.phones[i].number);
}

// The calling code every phone of the card is typed with; empty when one
// has none or they differ.
QString sharedCallingCode(const std::vector<Phone> &phones)
{
    std::string shared;
    for (const Phone &p : phones) {
        // The first phone without a code, or with a code unlike the earlier ones, gives an empty
        // result; a card with no phones gives an empty result too.
        const std::string code = store::callingCode(p.number.toStdString());
        if (code.empty() || (!shared.empty() && code != shared))
            return {};
        shared = code;
    }
    return QString::fromStdString(shared);
}

// The first value into the field, the others into the additional information.
void fitList(const std::vector<Listed> &values, Field field, Fitter &fitter)
{
    bool placed = false;
    for (const Listed &v : values) {
        // Empty values are skipped, so the first non-empty value gets the field and each later one
        // becomes an extra under the field's label.
        if (v.text.isEmpty())
            continue;
        if (placed)
            fitter.extra(QLatin1String(format(field).infoLabel), v.text);
        else
            placed = fitter.offer(field, v.text, v.line);
    }
}

} // namespace

QString withKind(const QString &label, const QString &kind)
{
    return kind.isEmpty() ? label : QStringLiteral("%1 (%2)").arg(label, kind);
}

bool Address::empty() const
{
    return poBox.isEmpty() && extended.isEmpty() && street.isEmpty() && city.isEmpty() && state.isEmpty() &&
           zip.isEmpty() && country.isEmpty() && isoCountry.isEmpty();
}

QString phoneKind(const QString &typeText)
{
    // Word by word: "vcard" holds no car. Video, text and voice are what a
    // phone can do, not which one it is: "cell, video" is a mobile. A word
    // is a run of the letters a to z; every phone of a file asks, so the
    // words are views of the text.
    const QString lower = typeText.toLower();
    std::vector<QStringView> words;
    auto letter = [&](qsizetype i) { return lower[i] >= u'a' && lower[i] <= u'z'; };
    // Each run of letters a to z is one word: "CELL,VIDEO" gives "cell" and "video", and "vcard"
    // stays whole, so it never matches "car".
    for (qsizetype i = 0; i < lower.size();) {
        const qsizetype from = i;
        while (i < lower.size() && letter(i))
            ++i;
        if (i > from)
            words.push_back(QStringView(lower).sliced(from, i - from));
        while (i < lower.size() && !letter(i))
            ++i;
    }
    auto has = [&](const char *word) {
        return std::find(words.begin(), words.end(), QLatin1String(word)) != words.end();
    };
    // These kinds are checked before cell, home and work, so "cell, fax" is a fax; a text naming
    // none of the words, such as "voice", gives the empty kind.
    for (const char *other : {"fax", "pager", "car", "isdn", "textphone", "tty", "telex", "radio"})
        if (has(other))
            return QLatin1String(other);
    if (has("cell") || has("mobile"))
        return QStringLiteral("cell");
    if (has("home"))
        return QStringLiteral("home");
    if (has("work") || has("business"))
        return QStringLiteral("work");
    return {};
}

void Gatherer::expect(size_t count)
{
    read_.contacts.reserve(read_.contacts.size() + count);
    read_.cards.reserve(read_.cards.size() + count);
    where_.reserve(where_.size() + count);
    uids_.reserve(uids_.size() + qsizetype(count));
    kept_.reserve(kept_.size() + qsizetype(count));
}

void Gatherer::add(const Card &card)
{
    if (!card.uid.isEmpty()) {
        // operator[] inserts a null QString for a new UID, so one lookup tells a new UID from a
        // repeated one, which holds the earlier card's place.
        QString &earlier = uids_[card.uid]; // one lookup: null when the UID is new
        if (!earlier.isNull()) {
            read_.notes << QStringLiteral("%1: the card has the UID of the card on %2, so it is the same card; "
                                          "it was left out")
                               .arg(card.where, earlier.toLower());
            return;
        }
        earlier = card.where;
    }
    store::Contact contact = fit(card, read_.notes, extras_);
    size_t hash = 0;
    // The hash covers whether each field is Null as well as its text, so a Null field and an empty
    // one hash differently.
    for (const auto &value : contact.values)
        hash = qHashMulti(hash, value.has_value(), value ? QStringView(*value) : QStringView());
    // Contacts of equal hash are compared in full, so a hash collision alone never leaves a card
    // out.
    for (auto it = kept_.constFind(hash); it != kept_.cend() && it.key() == hash; ++it) {
        if (read_.contacts[it.value()] == contact) {
            read_.notes << QStringLiteral("%1: the same card as on %2; it was read once")
                               .arg(card.where, where_[it.value()].toLower());
            return;
        }
    }
    kept_.insert(hash, read_.contacts.size());
    where_.push_back(card.where);
    read_.contacts.push_back(std::move(contact));
    // `cards` stays index-aligned with `contacts` only while every card of the file has text, as a
    // vCard file gives, or none does, as a CSV file gives.
    if (!card.text.isEmpty())
        read_.cards.push_back(card.text);
}

QString shown(const QString &value)
{
    constexpr qsizetype kShown = 60;
    if (value.size() <= kShown)
        return value;
    // If the 60th UTF-16 unit is a high surrogate, the cut falls before it so a pair is not split.
    // A value of 100 units shows its first 60 and "... (100 characters)".
    const qsizetype end = value.at(kShown - 1).isHighSurrogate() ? kShown - 1 : kShown;
    return QStringLiteral("%1... (%2 characters)").arg(value.left(end)).arg(value.size());
}

FieldBytes::FieldBytes(const store::Contact &contact)
{
    for (size_t f = 0; f < bytes_.size(); ++f) {
        if (contact.values[f])
            bytes_[f] = contact.values[f]->toUtf8();
        // The views point into this object's own bytes_, so a copy would point into the source;
        // the class cannot be copied, and a Null field is an empty view.
        fields_[f] = std::string_view(bytes_[f].constData(), size_t(bytes_[f].size()));
    }
}

store::Contact fit(const Card &card, QStringList &notes, Extras extras, FieldLines *from)
{
    Fitter fitter(card, notes, extras, from);
    // Offered first, so the name is never taken by anything else; a blank name leaves the field
    // Null and adds a note.
    fitter.offer(Field::name, card.name.trimmed());
    if (card.name.trimmed().isEmpty())
        notes << QStringLiteral("%1: no name was found; the contact was kept without one").arg(card.where);
    fitAddresses(card, fitter);
    fitPhones(card, fitter);
    // A calling code the file names wins over the one the phones share.
    fitter.offer(Field::countryCode, card.phoneCountryCode.isEmpty() ? sharedCallingCode(card.phones) : card.phoneCountryCode);
    fitList(card.emails, Field::email, fitter);
    fitList(card.urls, Field::url, fitter);
    // A date that is not a valid ISO date is dropped; on import the day of reading stands in for
    // it, and with leftInCard the field stays Null.
    if (QDate::fromString(card.updated, Qt::ISODate).isValid())
        fitter.offer(Field::updated, card.updated);
    else if (extras == Extras::intoInfo)
        fitter.offer(Field::updated, QDate::currentDate().toString(Qt::ISODate));
    for (const auto &[label, value] : card.extras)
        fitter.extra(label, value);
    return fitter.finish();
}

} // namespace interop
