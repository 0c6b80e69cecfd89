#include "sync/server_card.h"

#include "interop/vcard.h"
#include "store/sync_state.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace carddav {
namespace {

using store::Contact;
using store::Field;

// The card's lines, unfolded.
QList<QByteArray> linesOf(const QByteArray &card)
{
    QByteArray unfolded = card;
    unfolded.replace("\r\n", "\n");
    unfolded.replace("\n ", "").replace("\n\t", "");
    QList<QByteArray> lines = unfolded.split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

// The property's name without its group, in upper case: "item1.TEL;TYPE=CELL:..." is TEL.
QByteArray nameOf(const QByteArray &line)
{
    qsizetype end = 0;
    while (end < line.size() && line[end] != ';' && line[end] != ':')
        ++end;
    QByteArray name = line.left(end).toUpper();
    return name.mid(name.lastIndexOf('.') + 1);
}

QByteArray paramsOf(const QByteArray &line)
{
    const qsizetype colon = line.indexOf(':');
    return line.left(colon < 0 ? line.size() : colon).toUpper();
}

// The value as text, its escapes undone.
QString valueOf(const QByteArray &line)
{
    bool quoted = false;
    qsizetype at = 0;
    for (; at < line.size(); ++at) {
        if (line[at] == '"')
            quoted = !quoted;
        else if (line[at] == ':' && !quoted)
            break;
    }
    QString value = QString::fromUtf8(line.mid(at + 1));
    value.replace(QLatin1String("\\n"), QLatin1String("\n"), Qt::CaseInsensitive);
    value.replace(QLatin1String("\\,"), QLatin1String(","));
    value.replace(QLatin1String("\\;"), QLatin1String(";"));
    value.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return value;
}

bool holdsPref(const QByteArray &line) { return paramsOf(line).contains("PREF"); }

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
const Field kAddress[] = {Field::ad1, Field::ad2, Field::city, Field::state, Field::zip, Field::countryCode};

// The line of our own card for this property (and type).
std::optional<QByteArray> ours(const QList<QByteArray> &lines, const QByteArray &property, const char *type = nullptr)
{
    for (const QByteArray &l : lines)
        if (nameOf(l) == property && (!type || paramsOf(l).contains(type)))
            return l;
    return std::nullopt;
}

} // namespace

Contact contactOf(const QByteArray &card)
{
    const interop::Imported read = interop::readVCards(card, interop::Extras::leftInCard);
    return store::asStored(read.contacts.empty() ? Contact() : read.contacts.front());
}

QString uidOf(const QByteArray &card)
{
    for (const QByteArray &line : linesOf(card))
        if (nameOf(line) == "UID")
            return valueOf(line).trimmed();
    return {};
}

QByteArray newCard(const Contact &c) { return interop::writeVCards({store::asStored(c)}, interop::VCardVersion::v3); }

QByteArray merged(const QByteArray &card, const Contact &c)
{
    const Contact before = contactOf(card);
    const Contact now = store::asStored(c);
    QList<QByteArray> lines = linesOf(card);
    const bool v4 = std::any_of(lines.begin(), lines.end(), [](const QByteArray &l) { return l.toUpper() == "VERSION:4.0"; });
    const QList<QByteArray> mine = linesOf(interop::writeVCards({now}, v4 ? interop::VCardVersion::v4 : interop::VCardVersion::v3));
    QList<QByteArray> added;
    auto changed = [&](Field f) { return before.text(f) != now.text(f); };
    auto dropAll = [&](const QByteArray &property) {
        lines.removeIf([&](const QByteArray &l) { return nameOf(l) == property; });
    };
    auto addOurs = [&](const QByteArray &property, const char *type = nullptr) {
        if (auto line = ours(mine, property, type))
            added << *line;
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
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (nameOf(lines[i]) == "ADR" && (held < 0 || holdsPref(lines[i])))
                held = i;
        if (held >= 0)
            lines.removeAt(held);
        addOurs("ADR");
    }
    for (const FieldLine &own : kOwnLines) {
        if (!changed(own.field))
            continue;
        const QString old = before.text(own.field);
        if (!old.isEmpty()) {
            const auto at = std::find_if(lines.begin(), lines.end(), [&](const QByteArray &l) {
                return nameOf(l) == own.property && valueOf(l).trimmed() == old;
            });
            if (at != lines.end())
                lines.erase(at);
        }
        addOurs(own.property, own.type);
    }

    const auto end = std::find_if(lines.begin(), lines.end(), [](const QByteArray &l) { return nameOf(l) == "END"; });
    const qsizetype at = end - lines.begin();
    for (qsizetype i = 0; i < added.size(); ++i)
        lines.insert(at + i, added[i]);
    return lines.join("\r\n") + "\r\n";
}

} // namespace carddav
