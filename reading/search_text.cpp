#include "reading/search_text.h"

#include "store/phone_number.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace store {

namespace {

void appendFoldedFully(std::string_view utf8, std::string &out)
{
    // Decomposed, an accented letter is its base letter and marks: the
    // marks are dropped. Upper case first, as case folding in Qt is one
    // letter for one: "ß" becomes "SS", then "ss".
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).normalized(QString::NormalizationForm_KD);
    QString plain;
    plain.reserve(text.size());
    for (QChar c : text)
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining &&
            c.category() != QChar::Mark_Enclosing)
            plain += c;
    out += plain.toUpper().toLower().toStdString();
}

// The folds of U+0080 to U+024F, the letters of Latin scripts, each as the
// full fold gives it: made once, from Qt's.
constexpr char32_t kTableFrom = 0x80, kTableTo = 0x250;
const std::array<std::string, kTableTo - kTableFrom> &latinFolds()
{
    static const auto table = [] {
        std::array<std::string, kTableTo - kTableFrom> folds;
        for (char32_t u = kTableFrom; u < kTableTo; ++u)
            appendFoldedFully(QString::fromUcs4(&u, 1).toStdString(), folds[u - kTableFrom]);
        return folds;
    }();
    return table;
}

} // namespace

void appendFolded(std::string_view utf8, std::string &out)
{
    // ASCII and the letters of Latin scripts directly, by far the most of
    // an address book; the rest through Qt.
    const auto &latin = latinFolds();
    const size_t start = out.size();
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c);
            continue;
        }
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        const char32_t u = char32_t(c & 0x1F) << 6 | (next & 0x3F);
        if ((c & 0xE0) == 0xC0 && (next & 0xC0) == 0x80 && u >= kTableFrom && u < kTableTo) {
            out += latin[u - kTableFrom];
            ++i;
            continue;
        }
        out.resize(start);
        appendFoldedFully(utf8, out);
        return;
    }
}

std::string folded(std::string_view utf8)
{
    std::string out;
    appendFolded(utf8, out);
    return out;
}

std::vector<std::string> searchWords(const QString &typed)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // A telephone number, however written, is looked for by its digits (the
    // numbers are searched by theirs too): a word such as "(555)" or
    // "555-0101", or the whole text when it begins with + ("+47 22").
    static const QRegularExpression number(QStringLiteral("^[0-9 ()./+-]*[0-9][0-9 ()./+-]*$"));
    const QString trimmed = typed.trimmed();
    if (trimmed.startsWith(u'+') && number.match(trimmed).hasMatch())
        return {digitsOf(trimmed.toStdString())};
    std::vector<std::string> words;
    for (const QString &word : typed.split(blanks, Qt::SkipEmptyParts))
        words.push_back(number.match(word).hasMatch() ? digitsOf(word.toStdString()) : folded(word.toStdString()));
    // The longest word first: it rules out the most rows soonest.
    std::stable_sort(words.begin(), words.end(), [](const auto &a, const auto &b) { return a.size() > b.size(); });
    return words;
}

bool holdsEvery(std::string_view text, const std::vector<std::string> &words)
{
    for (const std::string &w : words)
        if (text.find(w) == std::string_view::npos)
            return false;
    return true;
}

} // namespace store
