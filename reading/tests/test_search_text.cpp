// The search's folding, checked against ICU's own Unicode data: its quick
// way with Western European letters and its full fold through Qt both give
// what ICU's decomposition and case mappings give; and the searched text of
// a row, telephone numbers by their digits too.
#include "reading/contact_listing.h"
#include "reading/search_text.h"

#include <QTest>

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace {

// Caseless text without marks, by ICU alone: the compatibility
// decomposition, its marks dropped, then Unicode's full case folding (so
// that "ß" becomes "ss" and every Greek sigma one letter). Case folding
// keeps the dotless "ı" apart for Turkish; the search takes a missing dot
// as it takes a missing accent, so here too it is an "i".
std::string icuFold(const std::string &utf8)
{
    UErrorCode status = U_ZERO_ERROR;
    auto toUtf16 = [&](const std::string &in) {
        std::u16string out(in.size() * 2 + 8, u'\0');
        int32_t length = 0;
        u_strFromUTF8(reinterpret_cast<UChar *>(out.data()), int32_t(out.size()), &length, in.data(), int32_t(in.size()),
                      &status);
        out.resize(size_t(length));
        return out;
    };
    // Each ICU step writes into a buffer of its own: a case mapping can
    // lengthen the text (ß, ŉ) and a decomposition by far more.
    auto apply = [&](const std::u16string &in, auto step) {
        std::u16string out(in.size() * 18 + 8, u'\0');
        const int32_t length = step(reinterpret_cast<UChar *>(out.data()), int32_t(out.size()),
                                    reinterpret_cast<const UChar *>(in.data()), int32_t(in.size()));
        out.resize(size_t(length));
        return out;
    };
    const UNormalizer2 *nfkd = unorm2_getNFKDInstance(&status);
    const std::u16string decomposed = apply(toUtf16(utf8), [&](UChar *out, int32_t capacity, const UChar *in, int32_t n) {
        return unorm2_normalize(nfkd, in, n, out, capacity, &status);
    });
    std::u16string plain;
    for (int32_t i = 0; i < int32_t(decomposed.size());) {
        UChar32 c;
        U16_NEXT(decomposed.data(), i, int32_t(decomposed.size()), c);
        const int8_t type = u_charType(c);
        if (type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK)
            continue;
        if (c == U'\u0131')
            c = U'i';
        if (U_IS_BMP(c))
            plain += char16_t(c);
        else
            plain += {char16_t(U16_LEAD(c)), char16_t(U16_TRAIL(c))};
    }
    const std::u16string lower = apply(plain, [&](UChar *out, int32_t capacity, const UChar *in, int32_t n) {
        return u_strFoldCase(out, capacity, in, n, U_FOLD_CASE_DEFAULT, &status);
    });
    std::string out(lower.size() * 3 + 8, '\0');
    int32_t length = 0;
    u_strToUTF8(out.data(), int32_t(out.size()), &length, reinterpret_cast<const UChar *>(lower.data()),
                int32_t(lower.size()), &status);
    out.resize(size_t(length));
    if (U_FAILURE(status))
        qFatal("ICU could not fold: %s", u_errorName(status));
    return out;
}

} // namespace

class TestSearchText : public QObject {
    Q_OBJECT
private slots:
    // Every letter of the Latin, Greek and Cyrillic blocks, alone, among
    // ASCII (the quick way) and beside an accented letter (the full fold).
    void everyLetterFoldsAsIcuFoldsIt()
    {
        for (char32_t u = 0x20; u < 0x530; ++u) {
            const std::string letter = QString::fromUcs4(&u, 1).toStdString();
            for (const std::string &text : {letter, "Ab" + letter + "Z", letter + "\xC3\xA7x"})
                QCOMPARE(QString::fromStdString(store::folded(text)), QString::fromStdString(icuFold(text)));
        }
    }

    // Whole names as people write them, in the scripts the list holds.
    void namesFoldAsIcuFoldsThem()
    {
        for (const char *name : {"José Álvarez", "MÜLLER, Jürgen", "Straße", "Ærø Ødegård", "Ольга Петрова",
                                 "Σωκράτης Παπαδόπουλος", "Nguyễn Thị Minh Khai", "Ｆｕｌｌ Ｗｉｄｔｈ", "ﬁne ligature",
                                 "李小龍", "김민준", "İstanbul", "Ǆemal"})
            QCOMPARE(QString::fromStdString(store::folded(name)), QString::fromStdString(icuFold(name)));
    }

    void typedWordsAreFoldedAndSplit()
    {
        QCOMPARE(store::searchWords(QString::fromUtf8("  José\tMÜLLER straße ")),
                 (std::vector<std::string>{"strasse", "muller", "jose"}));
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
            std::string_view cells[store::ContactListing::kReadCells] = {"ANNA"};
            cells[phone] = number;
            store::ContactListing rows;
            rows.append(1, cells);
            rows.foldUpTo(1);
            QCOMPARE(store::holdsEvery(rows.searchText(0), store::searchWords(typed)), found);
        }
    }
};

QTEST_MAIN(TestSearchText)
#include "test_search_text.moc"
