/*
 * Turns server cards into contacts and builds the cards sent for contacts. New and joined cards
 * start from an existing card's lines, kept in that card's own vCard version, with the END line
 * held apart so that added lines land before it. interop::merged then puts the contact's fields
 * in.
 */
#include "sync/server_card.h"

#include "interop/card_merge.h"
#include "interop/vcard.h"
#include "store/contact.h"

#include <QSet>

#include <algorithm>

namespace carddav {
namespace {

using store::Contact;
using Line = interop::VCardLine;

// Gives 4.0 only when a VERSION line says exactly 4.0; no VERSION line, or any other value, gives
// 3.0.
interop::VCardVersion versionOf(const std::vector<Line> &lines)
{
    const bool v4 = std::any_of(lines.begin(), lines.end(),
                                [](const Line &l) { return l.name == "VERSION" && l.value == QLatin1String("4.0"); });
    return v4 ? interop::VCardVersion::v4 : interop::VCardVersion::v3;
}

// The card's lines, the END line left out and given apart.
QByteArray withoutEnd(const std::vector<Line> &lines, QByteArray &end)
{
    // Every END line goes into end, and every other line keeps its order in the body.
    QByteArray body;
    for (const Line &l : lines)
        (l.name == "END" ? end : body) += l.raw;
    return body;
}

} // namespace

Contact contactOf(const QByteArray &card) { return store::asStored(interop::readVCard(card).contact); }

QString uidOf(const QByteArray &card)
{
    for (const Line &line : interop::readVCardLines(card))
        if (line.name == "UID")
            return line.value.trimmed();
    return {};
}

QByteArray newCard(const Contact &c, const std::optional<QByteArray> &kept)
{
    const QByteArray alone = interop::writeVCards({store::asStored(c)}, interop::VCardVersion::v3);
    if (!kept)
        return alone;
    const std::vector<Line> keptLines = interop::readVCardLines(*kept);
    const QByteArray card = interop::inVersion(keptLines, versionOf(keptLines));
    QByteArray end, body;
    // The kept card's UID lines are dropped and its END is held back, so the new UID goes in just
    // before END and the card still ends with END.
    for (const Line &l : interop::readVCardLines(card))
        if (l.name != "UID")
            (l.name == "END" ? end : body) += l.raw;
    for (const Line &l : interop::readVCardLines(alone))
        if (l.name == "UID")
            body += l.raw;
    return interop::merged(body + end, c);
}

QByteArray joinedCard(const QByteArray &server, const QByteArray &own)
{
    const std::vector<Line> lines = interop::readVCardLines(server);
    QSet<QPair<QByteArray, QString>> held;
    for (const Line &l : lines)
        held.insert({l.name, l.value.trimmed()});
    // These lines appear once in a card, so the own card's copies never go in beside the server's.
    static const QSet<QByteArray> once = {"BEGIN", "END", "VERSION", "UID", "FN", "N", "PRODID", "REV"};
    // The lines the contact's fields were read from go in through its
    // fields, into the server card's own lines.
    const QByteArray ours = interop::inVersion(interop::readVCardLines(own), versionOf(lines));
    const interop::FieldLines fields = interop::readVCard(ours).lines;
    QByteArray end;
    QByteArray joined = withoutEnd(lines, end);
    // Example: an own line TEL with value 123 is skipped when the server holds TEL with value "
    // 123 ", since both values are trimmed. It is also skipped when a contact field was read from
    // it, and nameless lines are skipped too.
    for (const Line &l : interop::readVCardLines(ours))
        if (!l.name.isEmpty() && !once.contains(l.name) && !held.contains({l.name, l.value.trimmed()}) &&
            std::find(fields.begin(), fields.end(), l.number) == fields.end())
            joined += l.raw;
    return joined + end;
}

} // namespace carddav
