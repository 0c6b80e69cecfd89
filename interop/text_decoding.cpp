#include "interop/text_decoding.h"

#include <QHash>
#include <QStringDecoder>

#include <uchardet/uchardet.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace interop {

bool isUtf8(QByteArrayView bytes)
{
    // Well-formed UTF-8 as Unicode defines it: no overlong forms, no
    // surrogates, nothing past U+10FFFF.
    return bytes.isValidUtf8();
}

QString decodeText(QByteArrayView bytes, QByteArrayView charset, QByteArrayView legacy)
{
    if (!charset.isEmpty()) {
        QStringDecoder named(charset.toByteArray().constData());
        if (named.isValid())
            return named(bytes);
    }
    if (isUtf8(bytes))
        return QString::fromUtf8(bytes);
    QStringDecoder fallback(legacy.toByteArray().constData());
    if (!fallback.isValid())
        fallback = QStringDecoder(kWindows1252);
    return fallback(bytes);
}

namespace {

struct DetectorFree {
    void operator()(uchardet_t d) const { uchardet_delete(d); }
};
using Detector = std::unique_ptr<std::remove_pointer_t<uchardet_t>, DetectorFree>;

// The detector's guess for the bytes, upper case; empty when it has none.
QByteArray guessedCharset(QByteArrayView bytes)
{
    Detector detector(uchardet_new());
    if (!detector || uchardet_handle_data(detector.get(), bytes.data(), size_t(bytes.size())) != 0)
        return {};
    uchardet_data_end(detector.get());
    return QByteArray(uchardet_get_charset(detector.get())).toUpper();
}

// How text decoded in a guessed charset reads, word by word. Of the words
// with a letter beyond ASCII, those that no language writes are odd:
// letters of two scripts (Latin-1 read as Greek: "Jόrgen"), a capital after
// a small letter (Cyrillic KOI8 read as Greek or as Windows-1251: "λΙΧ"), a
// symbol among the letters ("ΧΗ¦Ρ").
struct Reading {
    bool broken = false; // a control character or an undecodable byte
    int words = 0;
    int odd = 0;
    bool otherScript = false; // some letter is not Latin

    bool readsAsWords() const { return !broken && odd * 10 <= words; }
};

Reading reading(const QString &text)
{
    Reading r;
    bool beyondAscii = false, odd = false, small = false, symbol = false;
    QChar::Script script = QChar::Script_Common; // of the word so far
    auto endWord = [&] {
        r.words += beyondAscii;
        r.odd += beyondAscii && (odd || symbol);
        beyondAscii = odd = small = symbol = false;
        script = QChar::Script_Common;
    };
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x80 && u < 0xA0) || c == QChar::ReplacementCharacter) {
            r.broken = true;
            return r;
        }
        if (c.isLetter() || c.isMark()) {
            beyondAscii = beyondAscii || u >= 0x80;
            const QChar::Script own = c.script();
            if (own != QChar::Script_Common && own != QChar::Script_Inherited) {
                odd = odd || (script != QChar::Script_Common && script != own);
                script = own;
                r.otherScript = r.otherScript || own != QChar::Script_Latin;
            }
            odd = odd || (small && c.isUpper());
            small = c.isLower();
        } else if (c.isDigit()) {
            small = false;
        } else if (u >= 0x80 && !c.isSpace() && !c.isPunct()) {
            symbol = true; // a sign within the word: "½", "¦"
        } else {
            endWord();
        }
    }
    endWord();
    return r;
}

Reading readingIn(QByteArrayView bytes, const QByteArray &charset)
{
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return {.broken = true};
    return reading(decoder(bytes));
}

} // namespace

QByteArray legacyCharset(QByteArrayView bytes)
{
    const QByteArrayView sample = bytes.first(std::min<qsizetype>(bytes.size(), 1 << 20));
    if (isUtf8(sample))
        return kWindows1252;
    QByteArray guess = guessedCharset(sample);
    // KOI8-U is KOI8-R with the Ukrainian letters in place of a few box
    // drawing characters, which no contact file holds.
    if (guess == "KOI8-R")
        guess = "KOI8-U";
    // Latin-1 lacks the letters Windows puts in 0x80 to 0x9F; the other way
    // round nothing is lost.
    if (guess.isEmpty() || guess == "ASCII" || guess == "ISO-8859-1" || guess == kWindows1252)
        return kWindows1252;
    // Another Latin charset counts only on enough letters: the detector
    // takes short Western text for Central European or Nordic more often
    // than not.
    const auto beyondAscii = std::count_if(sample.begin(), sample.end(), [](char c) { return uchar(c) >= 0x80; });
    auto fits = [&](const Reading &r) { return r.readsAsWords() && (r.otherScript || beyondAscii >= 16); };
    if (fits(readingIn(sample, guess)))
        return guess;
    // A guess misread: the Windows code page of the guessed ISO charset
    // (which has letters where ISO has control characters), or else the
    // Greek or Cyrillic code page whose reading has the fewest odd words.
    static const QHash<QByteArray, QByteArray> windowsOf{
        {"ISO-8859-2", "WINDOWS-1250"}, {"ISO-8859-7", "WINDOWS-1253"}, {"ISO-8859-9", "WINDOWS-1254"},
        {"ISO-8859-13", "WINDOWS-1257"}};
    QByteArray best = kWindows1252;
    int fewest = -1;
    for (const QByteArray &charset : {windowsOf.value(guess), QByteArray("WINDOWS-1251"), QByteArray("KOI8-U"),
                                      QByteArray("WINDOWS-1253"), QByteArray("ISO-8859-7")}) {
        if (charset.isEmpty())
            continue;
        const Reading r = readingIn(sample, charset);
        if (fits(r) && (fewest < 0 || r.odd < fewest)) {
            best = charset;
            fewest = r.odd;
        }
    }
    return best;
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
