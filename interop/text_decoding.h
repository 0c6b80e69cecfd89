#pragma once
// Bytes of unknown origin made into text.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace interop {

// The bytes in the named charset; without a name (or with one Qt does not
// know), UTF-8 when they are valid UTF-8 and Windows-1252 otherwise.
QString decodeText(QByteArrayView bytes, QByteArrayView charset = {});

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
