#pragma once
// A card as the server keeps it and a contact as the book keeps it: the
// contact a card holds, and the card a contact goes to the server in. What
// the card says that has no column of ours (a second address, a birthday,
// a photo, groups) stays in the card and never reaches the contact; the
// contact's fields go into a card through interop::merged, the rule the
// export follows too.

#include "store/contact.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace carddav {

// The fields of the card, as the book would store them.
store::Contact contactOf(const QByteArray &card);
QString uidOf(const QByteArray &card);
// A card for a contact the server does not have yet: its kept card (an
// import's), when it has one, in version 3.0 or 4.0 with the contact's
// fields put in; else a card of the contact alone. Either has the UID a
// card of the contact alone has, so that no two contacts send one UID.
QByteArray newCard(const store::Contact &c, const std::optional<QByteArray> &kept = std::nullopt);
// The server's card of a contact that had a card of its own before it was
// first synced (an import's): the server's card with every line of `own`
// that it does not hold (by property and value) added, so that what the
// own card said is kept here and goes to the server. A line a field of the
// contact was read from is left to the contact's fields, which go into the
// server's lines as interop::merged puts them.
QByteArray joinedCard(const QByteArray &server, const QByteArray &own);

} // namespace carddav
