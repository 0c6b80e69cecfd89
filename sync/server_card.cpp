#include "sync/server_card.h"

#include "interop/card_merge.h"
#include "interop/vcard.h"
#include "store/contact.h"

namespace carddav {

using store::Contact;
using Line = interop::VCardLine;

Contact contactOf(const QByteArray &card) { return store::asStored(interop::readVCard(card).contact); }

QString uidOf(const QByteArray &card)
{
    for (const Line &line : interop::readVCardLines(card))
        if (line.name == "UID")
            return line.value.trimmed();
    return {};
}

QByteArray newCard(const Contact &c) { return interop::writeVCards({store::asStored(c)}, interop::VCardVersion::v3); }

QByteArray merged(const QByteArray &card, const Contact &c) { return interop::merged(card, c); }

} // namespace carddav
