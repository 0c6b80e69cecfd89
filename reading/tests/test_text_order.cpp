// The text order: the same answers as the locale's collator, faster.
#include "reading/text_order.h"

#include <QCollator>
#include <QRandomGenerator>
#include <QTest>

#include <set>

using store::TextOrder;

// Each test checks TextOrder against a case-insensitive QCollator of the same locale, whose
// answers it must reproduce.
class TestTextOrder : public QObject {
    Q_OBJECT

    static int sign(int v) { return (v > 0) - (v < 0); }

private slots:
    void agreesWithTheCollator()
    {
        QCollator collator{QLocale()};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        TextOrder order;
        // Both fast paths must be on, so the random pairs below go through the table wherever both
        // texts are plain ASCII.
        QVERIFY(order.usesAsciiTable()); // the tests run in English
        QVERIFY(order.usesSortKeys());
        // Short strings over a small alphabet meet every kind of tie and
        // prefix; the letters beyond ASCII are those of real names.
        const QByteArray alphabet = "aAbBzZ09 -'.,_@/(+éÉåßøæÆœłŁđĐễặİıОоЁёΣσςά李山";
        // A fixed seed repeats the same 20000 pairs on every run.
        QRandomGenerator random(7);
        const QString letters = QString::fromUtf8(alphabet);
        for (int i = 0; i < 20000; ++i) {
            QString a, b;
            // Lengths run from 0 to 4, so empty texts and texts that are prefixes of each other
            // come up often.
            for (int n = int(random.bounded(5)); n > 0; --n)
                a += letters[int(random.bounded(letters.size()))];
            for (int n = int(random.bounded(5)); n > 0; --n)
                b += letters[int(random.bounded(letters.size()))];
            const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
            // Only signs are compared: compareFast returns a difference of ranks, not just -1, 0
            // or 1.
            QCOMPARE(sign(order.compare({ua.data(), size_t(ua.size())}, {ub.data(), size_t(ub.size())})),
                     sign(collator.compare(a, b)));
        }
    }

    void aLocaleThatJoinsLettersLeavesTheTableAlone()
    {
        // TextOrder reads the default locale when it is built, so the locale is set just for that
        // and restored at once for the other tests.
        QLocale::setDefault(QLocale(QLocale::Czech)); // "ch" sorts after "h"
        const TextOrder czech;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // In Czech, "ch" sorts as one letter after "h", so character-by-character ranks fail the
        // pair check and the table is switched off.
        QVERIFY(!czech.usesAsciiTable());
        QVERIFY(czech.compare("chata", "hrad") > 0);
    }

    // The C locales (a fresh machine's only ones) order as people read, on
    // the same fast paths as a named language.
    void theCLocaleOrdersAsPeopleRead()
    {
        QLocale::setDefault(QLocale::c());
        const TextOrder c;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The C locale is ordered as US English, so the table and the keys both pass their checks.
        QVERIFY(c.usesAsciiTable());
        QVERIFY(c.usesSortKeys());
        const std::vector<std::string> texts = {"zoe", "Ángel", "bob", "élodie", "adam", "Ольга", "Frank"};
        std::vector<uint32_t> rows = {0, 1, 2, 3, 4, 5, 6};
        c.sort(rows, [&](uint32_t r) { return std::string_view(texts[r]); });
        // The expected order is adam, Ángel, bob, élodie, Frank, zoe, then Ольга: accents and case
        // only break ties, and Cyrillic follows Latin.
        QCOMPARE(rows, (std::vector<uint32_t>{4, 1, 2, 3, 6, 0, 5}));
    }

    void sortIsStableAndGroupsEqualTexts()
    {
        const std::vector<std::string> texts = {"bob", "Ángel", "BOB", "adam", "élodie", "Bob", "", "zoe"};
        std::vector<uint32_t> rows = {0, 1, 2, 3, 4, 5, 6, 7};
        TextOrder().sort(rows, [&](uint32_t r) { return std::string_view(texts[r]); });
        // The empty text comes first; bob, BOB and Bob tie and keep their input order 0, 2, 5.
        QCOMPARE(rows, (std::vector<uint32_t>{6, 3, 1, 0, 2, 5, 4, 7}));
    }

    // Every way the sort may take: repeated or unique texts, a few or many
    // beyond plain ASCII, long texts that start alike.
    void sortMatchesAStableCollatorSort_data()
    {
        // count is the number of rows, otherPercent the chance in 100 that a row gets a part
        // beyond ASCII, and distinct bounds how many different texts appear.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("otherPercent");
        QTest::addColumn<int>("distinct");
        QTest::newRow("repeated plain names") << 5000 << 0 << 300;
        // Nearly unique plain texts in more than 256 rows take the path that skips looking for
        // repeats.
        QTest::newRow("unique plain numbers") << 5000 << 0 << 1000000;
        QTest::newRow("a few accented") << 5000 << 1 << 2000;
        QTest::newRow("many accented") << 5000 << 40 << 2000;
        // Forty rows are fewer than the 256 that path needs.
        QTest::newRow("a few rows") << 40 << 30 << 20;
        // With half of the texts beyond ASCII, the table with a binary search per other text is
        // passed over, and ranking goes to the sort keys or, where they failed their check, the
        // collator.
        QTest::newRow("real names: nearly all distinct, half beyond ASCII") << 20000 << 50 << 1000000;
    }
    void sortMatchesAStableCollatorSort()
    {
        QFETCH(int, count);
        QFETCH(int, otherPercent);
        QFETCH(int, distinct);
        QRandomGenerator random(uint32_t(count + otherPercent + distinct));
        const QStringList plainParts = {"anna", "ANNA", "Anne", "bob", "555-01", "555-0", "o'brien", "van der berg",
                                        "zoe", "a", "", " lead", "same long start here "};
        const QStringList otherParts = {"élodie", "Ángel", "ÅSE", "Øster", "Łukasz", "Ольга", "straße", "Nguyễn Văn",
                                        "Đặng", "Ελένη", "Σωκράτης", "山田 太郎", "李", "Œuvre", "İlknur", "ÉLODIE"};
        std::vector<std::string> texts;
        for (int i = 0; i < count; ++i) {
            // Each row seeds its own generator with a number below distinct, so rows drawing the
            // same number get the same text.
            QRandomGenerator pick(uint32_t(random.bounded(distinct)));
            QString t = plainParts[int(pick.bounded(plainParts.size()))];
            if (int(pick.bounded(100)) < otherPercent)
                t += otherParts[int(pick.bounded(otherParts.size()))];
            t += QString::number(pick.bounded(1000));
            // Row 0 is always empty, and about one row in 50 after it.
            if (i == 0 || pick.bounded(50) == 0)
                t.clear(); // a contact without this field, the first one too
            texts.push_back(t.toStdString());
        }
        std::vector<uint32_t> rows(texts.size());
        for (uint32_t i = 0; i < rows.size(); ++i)
            rows[i] = i;
        std::vector<uint32_t> expected = rows;
        QCollator collator{QLocale()};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // A stable sort: rows whose texts the collator calls equal keep their input order, which
        // TextOrder::sort must match exactly.
        std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) {
            return collator.compare(QString::fromStdString(texts[a]), QString::fromStdString(texts[b])) < 0;
        });
        store::BigVector<uint32_t> firsts;
        TextOrder().sort(rows, [&](uint32_t r) { return std::string_view(texts[r]); }, &firsts);
        QCOMPARE(rows, expected);
        // Each text that no earlier row holds byte for byte is a first.
        std::vector<uint32_t> expectedFirsts;
        std::set<std::string> seen;
        // A first is a position in the sorted rows whose text is new byte for byte, so case
        // variants that tie each count as a first.
        for (uint32_t i = 0; i < expected.size(); ++i)
            if (seen.insert(texts[expected[i]]).second)
                expectedFirsts.push_back(i);
        QCOMPARE(std::vector<uint32_t>(firsts.begin(), firsts.end()), expectedFirsts);
    }

    void numbersAsText()
    {
        // The numbers 1 to 12 in the order of their decimal strings.
        QCOMPARE(TextOrder::numbersAsText(12), (std::vector<uint32_t>{1, 10, 11, 12, 2, 3, 4, 5, 6, 7, 8, 9}));
        QCOMPARE(TextOrder::numbersAsText(0), std::vector<uint32_t>{});
        std::vector<uint32_t> walked = TextOrder::numbersAsText(1234);
        std::vector<uint32_t> sorted(1234);
        for (uint32_t i = 0; i < sorted.size(); ++i)
            sorted[i] = i + 1;
        // The reference is 1 to 1234 sorted by their decimal strings, compared with the
        // depth-first walk.
        std::sort(sorted.begin(), sorted.end(),
                  [](uint32_t a, uint32_t b) { return std::to_string(a) < std::to_string(b); });
        QCOMPARE(walked, sorted);
    }
};

QTEST_GUILESS_MAIN(TestTextOrder)
#include "test_text_order.moc"
