#include "interop/card_merge.h"

#include "interop/field_formats.h"
#include "interop/vcard.h"

#include <algorithm>
#include <optional>

namespace interop {
namespace {

using store::Contact;
using store::Field;

using Line = VCardLine;
using Lines = std::vector<Line>;

constexpr size_t kPoBox = 0; // read into the second address line with the extended address

// The additional information without the lines an import added to the
// card's note (`imported` is the note with them): each is taken off where it
// last stands, in their order, so that the person's own lines stay, also
// one they wrote alike further up or changed.
QString withoutExtras(const QString &info, const QString &note, const QString &imported)
{
    if (!imported.startsWith(note))
        return info;
    const QStringList extras = imported.mid(note.size()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList own = info.split(QLatin1Char('\n'));
    qsizetype end = own.size();
    for (auto extra = extras.rbegin(); extra != extras.rend() && end > 0; ++extra) {
        const qsizetype at = own.lastIndexOf(*extra, end - 1);
        if (at >= 0) {
            own.removeAt(at);
            end = at;
        }
    }
    return own.join(QLatin1Char('\n'));
}

// The one line of these bytes, numbered as the line `was`.
Line lineOf(const QByteArray &bytes, const Line &was)
{
    Line line = readVCardLines(bytes).front();
    line.number = was.number;
    return line;
}

} // namespace

QByteArray merged(const QByteArray &card, const Contact &c)
{
    QByteArray out;
    for (const Line &line : merged(readVCardLines(card), c))
        out += line.raw;
    return out;
}

Lines merged(Lines lines, const Contact &c)
{
    const Card card = readCard(lines);
    QStringList notes;
    FieldLines from{};
    const Contact before = store::asStored(fit(card, notes, Extras::leftInCard, &from));
    const Contact now = store::asStored(c);
    // The note as the card will say it.
    QString note = now.text(Field::addlInfo);
    if (note != before.text(Field::addlInfo)) {
        // As an import fits the card: the note with what has no column of its own.
        const QString imported = store::asStored(fit(card, notes, Extras::intoInfo)).text(Field::addlInfo);
        note = note == imported ? before.text(Field::addlInfo) : withoutExtras(note, before.text(Field::addlInfo), imported);
    }
    const bool v4 = std::any_of(lines.begin(), lines.end(), [](const Line &l) { return l.name == "VERSION" && l.value == QLatin1String("4.0"); });
    // The lines of our own card for the contact, written when one is wanted.
    std::optional<Lines> mine;
    auto ours = [&](const QByteArray &property, const char *type = nullptr) -> const Line * {
        if (!mine) {
            Contact written = now;
            written[Field::addlInfo] = note;
            mine = readVCardLines(writeVCards({written}, v4 ? VCardVersion::v4 : VCardVersion::v3));
        }
        for (const Line &l : *mine)
            if (l.name == property && (!type || l.holds(type)))
                return &l;
        return nullptr;
    };
    // Each of `lines` becomes the line as it will be sent: as it came unless
    // a field of ours changed it; with no bytes when it goes. `added` gets
    // the lines of ours for fields the card had none for.
    Lines added;
    auto changed = [&](Field f) { return before.text(f) != now.text(f); };
    // The index of the first line that is so, -1 for none.
    auto indexOf = [&](auto is) {
        const auto at = std::find_if(lines.begin(), lines.end(), is);
        return at == lines.end() ? -1 : qsizetype(at - lines.begin());
    };
    auto numbered = [&](int number) { return indexOf([&](const Line &l) { return l.number == number; }); };
    auto firstOf = [&](const QByteArray &property) { return indexOf([&](const Line &l) { return l.name == property; }); };
    auto addOurs = [&](const QByteArray &property, const char *type = nullptr) {
        if (const Line *line = ours(property, type))
            added.push_back(*line);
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
            if (lines[i].name == property) {
                if (qsizetype(i) == first && !value.isEmpty())
                    lines[i] = lineOf(withValue(lines[i], value), lines[i]);
                else
                    lines[i].raw.clear();
            }
    };

    if (changed(Field::name)) {
        replaceAll("FN", now.text(Field::name));
        // N is written from the name: ours at the place of the card's.
        if (const qsizetype n = firstOf("N"); n >= 0 && ours("N"))
            lines[size_t(n)] = lineOf(ours("N")->raw, lines[size_t(n)]);
        else
            addOurs("N");
    }
    if (note != before.text(Field::addlInfo))
        replaceAll("NOTE", note);
    if (changed(Field::updated))
        replaceAll("REV", ours("REV") ? ours("REV")->value : QString());

    bool addressChanged = false;
    int addressLine = 0;
    std::vector<std::optional<QString>> parts(7);
    for (const FieldFormat &address : kFieldFormats) {
        if (address.adrPart < 0)
            continue;
        const Field field = address.field;
        const size_t part = size_t(address.adrPart);
        addressLine = std::max(addressLine, from[size_t(field)]);
        if (changed(field)) {
            addressChanged = true;
            parts[part] = now.text(field);
        }
    }
    if (addressChanged) {
        const qsizetype at = numbered(addressLine);
        if (at < 0) {
            addOurs("ADR");
        } else {
            if (changed(Field::ad2))
                parts[kPoBox] = QString();
            // The parts with no field of ours (the country) stay; an address left with none goes.
            QStringList left = lines[size_t(at)].parts();
            for (qsizetype part = 0; part < left.size() && size_t(part) < parts.size(); ++part)
                left[part] = parts[size_t(part)].value_or(left[part]);
            if (std::all_of(left.begin(), left.end(), [](const QString &p) { return p.isEmpty(); }))
                lines[size_t(at)].raw.clear();
            else
                lines[size_t(at)] = lineOf(withParts(lines[size_t(at)], parts), lines[size_t(at)]);
        }
    }

    // The fields with a card line of their own (the note is taken above).
    for (const FieldFormat &own : kFieldFormats) {
        if (!own.vcardProperty || own.field == Field::addlInfo || !changed(own.field))
            continue;
        const qsizetype at = numbered(from[size_t(own.field)]);
        const QByteArray type = QByteArray(own.kind).toUpper(); // the TYPE our writer gives it
        if (at < 0)
            addOurs(own.vcardProperty, type.isEmpty() ? nullptr : type.constData());
        else if (now.text(own.field).isEmpty())
            lines[size_t(at)].raw.clear();
        else
            lines[size_t(at)] = lineOf(withValue(lines[size_t(at)], now.text(own.field)), lines[size_t(at)]);
    }

    Lines out;
    for (Line &line : lines) {
        if (line.name == "END") {
            out.insert(out.end(), added.begin(), added.end());
            added.clear();
        }
        if (!line.raw.isEmpty())
            out.push_back(std::move(line));
    }
    out.insert(out.end(), added.begin(), added.end()); // a card without its END keeps what it gained all the same
    return out;
}

} // namespace interop
