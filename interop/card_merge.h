#pragma once
// A card kept whole (by the sync, or beside an imported contact) and the
// contact the book made of it: the card again with the contact's fields put
// in. What the card says that has no column of ours (a second address, a
// birthday, a photo, groups) stays in the card as it was.

#include "interop/vcard.h"
#include "store/contact.h"

#include <QByteArray>

#include <vector>

namespace interop {

// `card` with the contact's fields in place of its own: a field that
// differs takes the place of the value of the very line it was read from
// (interop::fit decides which line that is, for reading and for this),
// keeping the line's group, parameters and place; a field the card had no
// line for gets one of ours. Every other line stays byte for byte. The
// additional information counts as unchanged while it is what the card's
// note, or its note with what has no column (as an import fits it), says;
// changed, the note takes it without the lines an import added from the
// card's other lines, which carry them still. An address whose fields are
// all cleared keeps the parts that have no field (the country); a line left
// with no value goes.
QByteArray merged(const QByteArray &card, const store::Contact &c);
// The same for the lines of a card read once: the lines of the card merged.
std::vector<VCardLine> merged(std::vector<VCardLine> card, const store::Contact &c);

} // namespace interop
