#pragma once
// A card as the server keeps it and a contact as the book keeps it: the
// contact a card holds, and the card with a contact's fields put in. What
// the card says that has no column of ours (a second address, a birthday,
// a photo, groups) stays in the card and never reaches the contact.

#include "store/contact.h"

#include <QByteArray>
#include <QString>

namespace carddav {

// The fields of the card, as the book would store them.
store::Contact contactOf(const QByteArray &card);
QString uidOf(const QByteArray &card);
// A card of the contact alone, for one the server does not have yet.
QByteArray newCard(const store::Contact &c);
// `card` with the contact's fields in place of its own, every other line
// byte for byte: interop::merged, the rule the export follows too.
QByteArray merged(const QByteArray &card, const store::Contact &c);

} // namespace carddav
