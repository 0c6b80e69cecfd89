#include "interop/card_merge.h"

#include "interop/field_formats.h"
#include "interop/vcard.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace interop {
namespace {

using store::Contact;
using store::Field;

using Line = VCardLine;
using Lines = std::vector<Line>;

constexpr size_t kPoBox = 0; // read into the second address line with the extended address

// The line of our own card for this property (and type).
std::optional<Line> ours(const Lines &lines, const QByteArray &property, const char *type = nullptr)
{
    for (const Line &l : lines)
        if (l.name == property && (!type || l.holds(type)))
            return l;
    return std::nullopt;
}

} // namespace

QByteArray merged(const QByteArray &card, const Contact &c)
{
    const ReadCard read = readVCard(card);
    const Contact before = store::asStored(read.contact);
    const Contact now = store::asStored(c);
    const Lines lines = readVCardLines(card);
    const bool v4 = std::any_of(lines.begin(), lines.end(), [](const Line &l) { return l.name == "VERSION" && l.value == QLatin1String("4.0"); });
    const Lines mine = readVCardLines(writeVCards({now}, v4 ? VCardVersion::v4 : VCardVersion::v3));
    // Each line of the card as it will be sent: as it came unless a field
    // of ours changed it; empty when it goes.
    std::vector<QByteArray> sent;
    for (const Line &l : lines)
        sent.push_back(l.raw);
    QByteArray added;
    auto changed = [&](Field f) { return before.text(f) != now.text(f); };
    // As an import fits the card: the note with what has no column of its own.
    const std::vector<Contact> imported = readVCards(card).contacts;
    const bool infoChanged = changed(Field::addlInfo) &&
                             (imported.empty() || store::asStored(imported.front()).text(Field::addlInfo) != now.text(Field::addlInfo));
    // The index of the first line that is so, -1 for none.
    auto indexOf = [&](auto is) {
        const auto at = std::find_if(lines.begin(), lines.end(), is);
        return at == lines.end() ? -1 : qsizetype(at - lines.begin());
    };
    auto lineOf = [&](int number) { return indexOf([&](const Line &l) { return l.number == number; }); };
    auto firstOf = [&](const QByteArray &property) { return indexOf([&](const Line &l) { return l.name == property; }); };
    auto addOurs = [&](const QByteArray &property, const char *type = nullptr) {
        if (auto line = ours(mine, property, type))
            added += line->raw;
    };
    // A property the book holds once: its first line takes the new value in
    // place, the lines after it go (their values were read with it).
    auto replaceAll = [&](const QByteArray &property, const QString &value) {
        const qsizetype first = firstOf(property);
        if (first < 0) {
            addOurs(property);
            return;
        }
        for (size_t i = size_t(first); i < lines.size(); ++i)
            if (lines[i].name == property)
                sent[i] = qsizetype(i) == first && !value.isEmpty() ? withValue(lines[i], value) : QByteArray();
    };

    if (changed(Field::name)) {
        replaceAll("FN", now.text(Field::name));
        // N is written from the name: ours at the place of the card's.
        if (const qsizetype n = firstOf("N"); n >= 0 && ours(mine, "N"))
            sent[size_t(n)] = ours(mine, "N")->raw;
        else
            addOurs("N");
    }
    if (infoChanged)
        replaceAll("NOTE", now.text(Field::addlInfo));
    if (changed(Field::updated))
        replaceAll("REV", ours(mine, "REV") ? ours(mine, "REV")->value : QString());

    bool addressChanged = false, addressLeft = false;
    int addressLine = 0;
    std::vector<std::optional<QString>> parts(7);
    for (const FieldFormat &address : kFieldFormats) {
        if (address.adrPart < 0)
            continue;
        const Field field = address.field;
        const size_t part = size_t(address.adrPart);
        addressLeft = addressLeft || !now.text(field).isEmpty();
        addressLine = std::max(addressLine, read.lines[size_t(field)]);
        if (changed(field)) {
            addressChanged = true;
            parts[part] = now.text(field);
        }
    }
    if (addressChanged) {
        const qsizetype at = lineOf(addressLine);
        if (at < 0)
            addOurs("ADR");
        else if (!addressLeft)
            sent[size_t(at)].clear();
        else {
            if (changed(Field::ad2))
                parts[kPoBox] = QString();
            sent[size_t(at)] = withParts(lines[size_t(at)], parts);
        }
    }

    // The fields with a card line of their own (the note is taken above).
    for (const FieldFormat &own : kFieldFormats) {
        if (!own.vcardProperty || own.field == Field::addlInfo || !changed(own.field))
            continue;
        const qsizetype at = lineOf(read.lines[size_t(own.field)]);
        const QByteArray type = QByteArray(own.kind).toUpper(); // the TYPE our writer gives it
        if (at < 0)
            addOurs(own.vcardProperty, type.isEmpty() ? nullptr : type.constData());
        else if (now.text(own.field).isEmpty())
            sent[size_t(at)].clear();
        else
            sent[size_t(at)] = withValue(lines[size_t(at)], now.text(own.field));
    }

    QByteArray out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].name == "END")
            out += std::exchange(added, QByteArray());
        out += sent[i];
    }
    return out + added; // a card without its END keeps what it gained all the same
}

} // namespace interop
