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
// The detector's guess counts when the text it gives reads as words: nearly
// no word of two scripts, with a capital after a small letter or with a
// symbol among its letters, as misread text gives ("Jόrgen" for Latin-1 read
// as Greek). A Latin charset other than Windows-1252 needs 16 bytes beyond
// ASCII besides, as short Western text is often guessed Central European.
// A guess that does not count gives way to the Windows code page of its ISO
// charset, or to the Greek or Cyrillic code page that reads best; failing
// all, and for valid UTF-8, Windows-1252, the superset of Latin-1.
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
