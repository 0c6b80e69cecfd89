#include "interop/text_decoding.h"

#include <QStringDecoder>

namespace interop {

bool isUtf8(QByteArrayView bytes)
{
    // Well-formed UTF-8 as Unicode defines it: no overlong forms, no
    // surrogates, nothing past U+10FFFF.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    auto follows = [&](const unsigned char *at, unsigned char low, unsigned char high) {
        return at < end && *at >= low && *at <= high;
    };
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (!follows(p + 1, 0x80, 0xBF))
                return false;
            p += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            const unsigned char low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
            if (!follows(p + 1, low, high) || !follows(p + 2, 0x80, 0xBF))
                return false;
            p += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            const unsigned char low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
            if (!follows(p + 1, low, high) || !follows(p + 2, 0x80, 0xBF) || !follows(p + 3, 0x80, 0xBF))
                return false;
            p += 4;
        } else {
            return false;
        }
    }
    return true;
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
