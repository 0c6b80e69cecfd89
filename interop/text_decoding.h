#pragma once
// Bytes of unknown origin made into text.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace interop {

inline constexpr char kWindows1252[] = "WINDOWS-1252";

// The bytes in the named charset; without a name (or with one Qt does not
// know), UTF-8 when they are valid UTF-8 and the 8-bit charset `legacy`
// otherwise.
QString decodeText(QByteArrayView bytes, QByteArrayView charset = {}, QByteArrayView legacy = kWindows1252);

// The 8-bit charset (upper case, as "WINDOWS-1251") that a file whose bytes
// are not UTF-8 was most likely written in, judged from its first megabyte.
// A guess of Greek, Cyrillic or another script counts only when its letters
// make words of one script each, never Latin letters beside Greek ones in one
// word, as a Latin-1 file read as Greek gives. Another Latin charset than
// Windows-1252 counts only from 16 bytes beyond ASCII on: short Western text
// is often taken for Central European. Otherwise, and for valid UTF-8,
// Windows-1252, the superset of Latin-1.
QByteArray legacyCharset(QByteArrayView bytes);

// Whether the bytes are valid UTF-8.
bool isUtf8(QByteArrayView bytes);

inline constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// Text in UTF-16 or UTF-32 (told by a byte order mark, or by the zero bytes
// of its Latin letters) made UTF-8 in place; other bytes stay as they are.
// False when the bytes are not the Unicode text they seem.
bool unicodeAsUtf8(QByteArray &bytes);

// The bytes without a UTF-8 byte order mark; UTF-16 and UTF-32 text (as
// unicodeAsUtf8 tells it) is made UTF-8 in `converted`, which the result
// then views.
QByteArrayView withoutByteOrderMark(QByteArrayView bytes, QByteArray &converted);

} // namespace interop
