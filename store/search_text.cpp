#include "store/search_text.h"

#include "store/phone_number.h"

#include <QRegularExpression>

#include <algorithm>

namespace store {

namespace {

// The folds of U+00C0 to U+00FF that drop an accent (or, for ß, fold to two
// letters); nothing where the full fold below is needed.
constexpr const char *kLatin1[64] = {
    "a", "a", "a", "a", "a", "a", nullptr, "c", "e", "e", "e", "e", "i", "i", "i", "i",
    nullptr, "n", "o", "o", "o", "o", "o", nullptr, nullptr, "u", "u", "u", "u", "y", nullptr, "ss",
    "a", "a", "a", "a", "a", "a", nullptr, "c", "e", "e", "e", "e", "i", "i", "i", "i",
    nullptr, "n", "o", "o", "o", "o", "o", nullptr, nullptr, "u", "u", "u", "u", "y", nullptr, "y"};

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

} // namespace

void appendFolded(std::string_view utf8, std::string &out)
{
    // ASCII and the accented letters of Western Europe directly, by far the
    // most of an address book; the rest through Qt.
    const size_t start = out.size();
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c);
            continue;
        }
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        if (c == 0xC3 && (next & 0xC0) == 0x80 && kLatin1[next - 0x80]) {
            out += kLatin1[next - 0x80];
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
