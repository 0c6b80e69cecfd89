// The search's folding: its quick way with the letters of Latin scripts gives
// what the full fold through Qt gives.
#include "store/contact_listing.h"
#include "store/search_text.h"

#include <QTest>

namespace {

// Lower case without marks, by Qt alone.
QString fullFold(const QString &text)
{
    // NFKD splits each accented letter into its base letter and combining marks; the loop then
    // keeps everything except the marks.
    QString plain;
    for (QChar c : text.normalized(QString::NormalizationForm_KD))
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining &&
            c.category() != QChar::Mark_Enclosing)
            plain += c;
    // Upper case comes first so that ß becomes SS, and then lower case turns it into ss; "straße"
    // folds to "strasse".
    return plain.toUpper().toLower();
}

} // namespace

class TestSearchText : public QObject {
    Q_OBJECT
private slots:
    void everyLatinLetterFoldsAsQtFoldsIt()
    {
        // Every code point from the space up to, but not including, U+0250: Basic Latin through
        // Latin Extended-B.
        for (char32_t u = 0x20; u < 0x250; ++u) {
            const QString letter = QString::fromUcs4(&u, 1);
            // Each letter is tried alone, between ASCII letters, and before a two-byte ç, so the
            // fast fold is checked next to multi-byte neighbours.
            for (const QString &text : {letter, "Ab" + letter + "Z", letter + QString::fromUtf8("ç") + "x"})
                QCOMPARE(QString::fromStdString(store::folded(text.toStdString())), fullFold(text));
        }
    }

    void typedWordsAreFoldedAndSplit()
    {
        // Words come back folded, split on any run of blanks, and in the order shown rather than
        // the order typed.
        QCOMPARE(store::searchWords(QString::fromUtf8("  José\tMÜLLER straße ")),
                 (std::vector<std::string>{"strasse", "muller", "jose"}));
        // Text of blanks alone gives no words.
        QVERIFY(store::searchWords(" \n ").empty());
    }

    void telephoneNumbersAreFoundHoweverTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("found");
        QTest::newRow("digits, number with a dash") << "5550101" << "555-0101" << true;
        QTest::newRow("digits, country code and brackets") << "5550101" << "+1 (555) 010-1" << true;
        QTest::newRow("+CC against 00CC") << "+47 22" << "0047 22 12 34 56" << true;
        QTest::newRow("dashes typed, blanks stored") << "555-010" << "555 010 1234" << true;
        QTest::newRow("words in any order") << "1234 (555)" << "555 010 1234" << true;
        QTest::newRow("other digits") << "5550102" << "555-0101" << false;
        QTest::newRow("+CC, other number") << "+47 23" << "0047 22 12 34 56" << false;
    }

    void telephoneNumbersAreFoundHoweverTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, found);
        const std::string number = stored.toStdString();
        for (int phone = 1; phone <= 3; ++phone) { // home, work, mobile
            // Cell 0 is the name; every other cell starts as an empty view.
            std::string_view cells[store::ContactListing::kReadCells] = {"ANNA"};
            cells[phone] = number;
            store::ContactListing rows;
            rows.append(1, cells);
            // The row is folded before its search text is read.
            rows.foldUpTo(1);
            // holdsEvery is true only when every typed word is found in the row's search text.
            QCOMPARE(store::holdsEvery(rows.searchText(0), store::searchWords(typed)), found);
        }
    }
};

// QTEST_MAIN creates the application object the Qt folding needs, then runs each slot.
QTEST_MAIN(TestSearchText)
#include "test_search_text.moc"
