#include "interop/text_decoding.h"

#include <QStringDecoder>

namespace interop {

bool isUtf8(QByteArrayView bytes)
{
    // Well-formed UTF-8 as Unicode defines it: no overlong forms, no
    // surrogates, nothing past U+10FFFF.
    return bytes.isValidUtf8();
}

QString decodeText(QByteArrayView bytes, QByteArrayView charset)
{
    if (!charset.isEmpty()) {
        QStringDecoder named(charset.toByteArray().constData());
        if (named.isValid())
            return named(bytes);
    }
    if (isUtf8(bytes))
        return QString::fromUtf8(bytes);
    QStringDecoder windows("windows-1252");
    return windows(bytes);
}

QByteArrayView withoutByteOrderMark(QByteArrayView bytes, QByteArray &converted)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return bytes.sliced(3);
    const bool le = bytes.startsWith("\xFF\xFE"), be = bytes.startsWith("\xFE\xFF");
    if (!le && !be)
        return bytes;
    QStringDecoder utf16(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    converted = QString(utf16(bytes.sliced(2))).toUtf8();
    return converted;
}

} // namespace interop
