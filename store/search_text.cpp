#include "store/search_text.h"

#include <QRegularExpression>

#include <algorithm>

namespace store {

void appendFolded(std::string_view utf8, std::string &out)
{
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii) {
        for (char c : utf8)
            out += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        return;
    }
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

std::string folded(std::string_view utf8)
{
    std::string out;
    appendFolded(utf8, out);
    return out;
}

std::vector<std::string> searchWords(const QString &typed)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    std::vector<std::string> words;
    for (const QString &word : typed.split(blanks, Qt::SkipEmptyParts))
        words.push_back(folded(word.toStdString()));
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
