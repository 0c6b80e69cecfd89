#include "sync/server_card.h"

#include "interop/vcard.h"
#include "store/sync_state.h"

#include <algorithm>
#include <optional>

namespace carddav {
namespace {

using store::Contact;
using store::Field;

using Line = interop::VCardLine;
using Lines = std::vector<Line>;

// A line written for one field, and which of a card's lines held it.
struct FieldLine {
    Field field;
    QByteArray property;
    const char *type; // the TYPE the writer gives it, or nothing
};
const FieldLine kOwnLines[] = {
    {Field::homeNo, "TEL", "HOME"}, {Field::workNo, "TEL", "WORK"}, {Field::mobile, "TEL", "CELL"},
    {Field::email, "EMAIL", nullptr}, {Field::url, "URL", nullptr},
};
// The country code is the phones' calling code: no part of the address.
const Field kAddress[] = {Field::ad1, Field::ad2, Field::city, Field::state, Field::zip};

// The line of our own card for this property (and type).
std::optional<Line> ours(const Lines &lines, const QByteArray &property, const char *type = nullptr)
{
    for (const Line &l : lines)
        if (l.name == property && (!type || l.holds(type)))
            return l;
    return std::nullopt;
}

// The country of an ADR line, its seventh part, as the line has it (escapes kept).
QByteArray countryPart(const QByteArray &text)
{
    bool quoted = false;
    qsizetype at = 0;
    for (; at < text.size() && (quoted || text[at] != ':'); ++at)
        quoted = quoted != (text[at] == '"');
    int part = 0;
    qsizetype from = -1;
    for (++at; at < text.size(); ++at) {
        if (text[at] == '\\') {
            ++at;
        } else if (text[at] == ';') {
            if (from >= 0)
                return text.mid(from, at - from);
            if (++part == 6)
                from = at + 1;
        }
    }
    return from >= 0 ? text.mid(from) : QByteArray();
}

} // namespace

Contact contactOf(const QByteArray &card)
{
    const interop::Imported read = interop::readVCards(card, interop::Extras::leftInCard);
    return store::asStored(read.contacts.empty() ? Contact() : read.contacts.front());
}

QString uidOf(const QByteArray &card)
{
    for (const Line &line : interop::readVCardLines(card))
        if (line.name == "UID")
            return line.value.trimmed();
    return {};
}

QByteArray newCard(const Contact &c) { return interop::writeVCards({store::asStored(c)}, interop::VCardVersion::v3); }

QByteArray merged(const QByteArray &card, const Contact &c)
{
    const Contact before = contactOf(card);
    const Contact now = store::asStored(c);
    Lines lines = interop::readVCardLines(card);
    const bool v4 = std::any_of(lines.begin(), lines.end(), [](const Line &l) { return l.name == "VERSION" && l.value == QLatin1String("4.0"); });
    const Lines mine = interop::readVCardLines(interop::writeVCards({now}, v4 ? interop::VCardVersion::v4 : interop::VCardVersion::v3));
    Lines added;
    auto changed = [&](Field f) { return before.text(f) != now.text(f); };
    auto dropAll = [&](const QByteArray &property) {
        std::erase_if(lines, [&](const Line &l) { return l.name == property; });
    };
    auto addOurs = [&](const QByteArray &property, const char *type = nullptr) {
        if (auto line = ours(mine, property, type))
            added.push_back(*line);
    };

    if (changed(Field::name)) {
        dropAll("FN");
        dropAll("N");
        addOurs("FN");
        addOurs("N");
    }
    if (changed(Field::addlInfo)) {
        dropAll("NOTE");
        addOurs("NOTE");
    }
    if (changed(Field::updated)) {
        dropAll("REV");
        addOurs("REV");
    }
    if (std::any_of(std::begin(kAddress), std::end(kAddress), changed)) {
        // The address the contact holds: the preferred one, else the first.
        qsizetype held = -1;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].name == "ADR" && (held < 0 || lines[i].holds("PREF")))
                held = qsizetype(i);
        // Our address has no country: the card's stays.
        const QByteArray country = held >= 0 ? countryPart(lines[size_t(held)].text) : QByteArray();
        if (held >= 0)
            lines.erase(lines.begin() + held);
        std::optional<Line> adr = ours(mine, "ADR");
        if (!adr && !country.isEmpty())
            adr = Line{"ADR:;;;;;;", "ADR", {}, {}};
        if (adr) {
            adr->text += country;
            added.push_back(*adr);
        }
    }
    for (const FieldLine &own : kOwnLines) {
        if (!changed(own.field))
            continue;
        const QString old = before.text(own.field);
        if (!old.isEmpty()) {
            const auto at = std::find_if(lines.begin(), lines.end(), [&](const Line &l) {
                return l.name == own.property && l.value.trimmed() == old;
            });
            if (at != lines.end())
                lines.erase(at);
        }
        addOurs(own.property, own.type);
    }

    const auto end = std::find_if(lines.begin(), lines.end(), [](const Line &l) { return l.name == "END"; });
    lines.insert(end, added.begin(), added.end());
    QByteArray out;
    for (const Line &l : lines)
        out += l.text + "\r\n";
    return out;
}

} // namespace carddav
