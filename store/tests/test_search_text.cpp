// The search's folding: its quick way with Western European letters gives
// what the full fold through Qt gives.
#include "store/search_text.h"

#include <QTest>

namespace {

// Lower case without marks, by Qt alone.
QString fullFold(const QString &text)
{
    QString plain;
    for (QChar c : text.normalized(QString::NormalizationForm_KD))
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining &&
            c.category() != QChar::Mark_Enclosing)
            plain += c;
    return plain.toUpper().toLower();
}

} // namespace

class TestSearchText : public QObject {
    Q_OBJECT
private slots:
    void everyLatinLetterFoldsAsQtFoldsIt()
    {
        for (char32_t u = 0x20; u < 0x250; ++u) {
            const QString letter = QString::fromUcs4(&u, 1);
            for (const QString &text : {letter, "Ab" + letter + "Z", letter + QString::fromUtf8("ç") + "x"})
                QCOMPARE(QString::fromStdString(store::folded(text.toStdString())), fullFold(text));
        }
    }

    void typedWordsAreFoldedAndSplit()
    {
        QCOMPARE(store::searchWords(QString::fromUtf8("  José\tMÜLLER straße ")),
                 (std::vector<std::string>{"strasse", "muller", "jose"}));
        QVERIFY(store::searchWords(" \n ").empty());
    }
};

QTEST_MAIN(TestSearchText)
#include "test_search_text.moc"
