#include "interop/text_decoding.h"

#include <QStringDecoder>

#include <optional>
#include <utility>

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

namespace {

// The Unicode form of the bytes from a byte order mark, or from where the
// zero bytes of ASCII letters fall in the first characters; and the length
// of the mark.
std::optional<std::pair<QStringDecoder::Encoding, int>> unicodeForm(QByteArrayView b)
{
    using E = QStringDecoder::Encoding;
    if (b.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)))
        return std::pair{E::Utf32LE, 4};
    if (b.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        return std::pair{E::Utf32BE, 4};
    if (b.startsWith("\xFF\xFE"))
        return std::pair{E::Utf16LE, 2};
    if (b.startsWith("\xFE\xFF"))
        return std::pair{E::Utf16BE, 2};
    const QByteArrayView head = b.first(std::min<qsizetype>(b.size(), 256) / 4 * 4);
    if (head.isEmpty())
        return std::nullopt;
    qsizetype zeros[4] = {};
    for (qsizetype i = 0; i < head.size(); ++i)
        zeros[i % 4] += head[i] == '\0';
    const qsizetype units = head.size() / 4; // each position's count of bytes
    if (zeros[1] == units && zeros[2] == units && zeros[3] == units && zeros[0] == 0)
        return std::pair{E::Utf32LE, 0};
    if (zeros[0] == units && zeros[1] == units && zeros[2] == units && zeros[3] == 0)
        return std::pair{E::Utf32BE, 0};
    if (zeros[1] + zeros[3] == 2 * units && zeros[0] + zeros[2] == 0)
        return std::pair{E::Utf16LE, 0};
    if (zeros[0] + zeros[2] == 2 * units && zeros[1] + zeros[3] == 0)
        return std::pair{E::Utf16BE, 0};
    return std::nullopt;
}

} // namespace

bool unicodeAsUtf8(QByteArray &bytes)
{
    const auto form = unicodeForm(bytes);
    if (!form)
        return true;
    QStringDecoder decode(form->first, QStringDecoder::Flag::Stateless);
    const QString text = decode(QByteArrayView(bytes).sliced(form->second));
    if (decode.hasError())
        return false;
    bytes = text.toUtf8();
    return true;
}

QByteArrayView withoutByteOrderMark(QByteArrayView bytes, QByteArray &converted)
{
    if (bytes.startsWith(kUtf8ByteOrderMark))
        return bytes.sliced(3);
    if (!unicodeForm(bytes))
        return bytes;
    converted = bytes.toByteArray();
    if (!unicodeAsUtf8(converted))
        converted = bytes.toByteArray(); // not what it seemed: as it is
    return converted;
}

} // namespace interop
