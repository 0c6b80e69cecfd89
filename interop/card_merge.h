#pragma once
// A card kept whole (by the sync, or beside an imported contact) and the
// contact the book made of it: the card again with the contact's fields put
// in. What the card says that has no column of ours (a second address, a
// birthday, a photo, groups) stays in the card as it was.

#include "store/contact.h"

#include <QByteArray>

namespace interop {

// `card` with the contact's fields in place of its own: a field that
// differs takes the place of the value of the very line it was read from
// (interop::fit decides which line that is, for reading and for this),
// keeping the line's group, parameters and place; a field the card had no
// line for gets one of ours. Every other line stays byte for byte. The
// additional information counts as unchanged while it is what the card's
// note, or its note with what has no column (as an import fits it), says.
QByteArray merged(const QByteArray &card, const store::Contact &c);

} // namespace interop
