#pragma once
// Bytes of unknown origin made into text.

#include <QByteArrayView>
#include <QString>

namespace interop {

// The bytes in the named charset; without a name (or with one Qt does not
// know), UTF-8 when they are valid UTF-8 and Windows-1252 otherwise.
QString decodeText(QByteArrayView bytes, QByteArrayView charset = {});

// Whether the bytes are valid UTF-8.
bool isUtf8(QByteArrayView bytes);

// Bytes that begin with a UTF-16 byte order mark, as UTF-8; any other bytes
// as they are, without a UTF-8 byte order mark.
QByteArray withoutByteOrderMark(QByteArrayView bytes);

} // namespace interop
