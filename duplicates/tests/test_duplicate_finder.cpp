// Which contacts are found as one person, and why: a table of pairs that
// must be found and pairs that must not be, over a real book file.
#include "duplicates/duplicate_finder.h"
#include "store/contact_table.h"
#include "store/contact.h"
#include "tests/support/test_book.h"

#include <QTest>

using duplicates::Group;
using testing::Fields;
namespace column = store::contacts::column;

namespace {

// Reads the book through a read-only connection of its own and unwraps the search's optional
// result, as no test here cancels it.
std::vector<Group> groupsOf(const testing::TestBook &file, const duplicates::NotSame &notSame = {})
{
    store::Database db(file.path().toStdString(), store::Database::Mode::ReadOnly);
    store::ContactBook book(db);
    return *duplicates::findDuplicates(book, notSame);
}

// Fields left out are empty strings, so every person sets the same four columns and only the ones
// a case gives can match.
Fields person(const QString &name, const QString &phone, const QString &email = {}, const QString &street = {})
{
    return {{column::name, name}, {column::homeNo, phone}, {column::email, email}, {column::ad1, street}};
}

} // namespace

class TestDuplicateFinder : public QObject {
    Q_OBJECT
private slots:
    void pairs_data()
    {
        QTest::addColumn<Fields>("first");
        QTest::addColumn<Fields>("second");
        // The reason flags ORed together, as the finder reports them; 0 means the pair must not be
        // grouped at all.
        QTest::addColumn<unsigned>("reasons"); // 0: not found
        QTest::addColumn<bool>("sure");
        using namespace duplicates;
        // The sync's note with an older note on the next line, so the twin must still count as
        // kept by sync with more text after the note.
        const QString kept = QString::fromLatin1(store::kKeptBySync) + "\nold note";
        // The title, the accents, the capitals and the comma before the first name must all fall
        // away for the names to match; the second has no phone, so only the name links them.
        QTest::newRow("title, accents, order, comma") << person("Dr. José Álvarez", "555 010 1111")
                                                      << person("ALVAREZ, JOSE", {}) << unsigned(sameName) << true;
        QTest::newRow("apostrophe and title") << person("Mrs. Siobhán O'Brien", {}) << person("obrien siobhan", {})
                                              << unsigned(sameName) << true;
        QTest::newRow("+CC against 00CC") << person("Anna", "+47 22 12 34 56") << person("Berit", "0047-22123456")
                                          << unsigned(samePhone) << true;
        // The national 0 must be taken as the same number as +44, and the brackets dropped.
        QTest::newRow("+CC against national 0") << person("Carl", "+44 (20) 7946 0958")
                                                << person("Dora", "020 7946-0958") << unsigned(samePhone) << true;
        QTest::newRow("brackets and dashes") << person("Emil", "(555) 010-1234") << person("Fay", "555.010.1234")
                                             << unsigned(samePhone) << true;
        QTest::newRow("e-mail in other case") << person("Gus", {}, "Gus.Hill@Example.com")
                                              << person("Hal", {}, "gus.hill@example.com") << unsigned(sameEmail)
                                              << true;
        Fields twin = person("Ida Kern", "555 010 2000");
        twin[column::addlInfo] = kept;
        // Same name, other phone: the name links them, and the note makes the pair sure.
        QTest::newRow("sync's twin") << person("Ida Kern", "555 010 3000") << twin
                                     << unsigned(sameName | keptBySync) << true;
        // The same name with other phones and streets is found, but not sure.
        QTest::newRow("two John Smiths") << person("John Smith", "555 010 4000", {}, "1 Oak Avenue")
                                         << person("John Smith", "555 010 5000", {}, "9 Elm Drive")
                                         << unsigned(sameName) << false;
        // One letter left out, changed or swapped in long names gives a near name, never a sure
        // one.
        QTest::newRow("a letter left out") << person("Christopher Wellington", "555 010 6000")
                                           << person("Christopher Welington", "555 010 7000") << unsigned(nearName)
                                        << false;
        QTest::newRow("a letter changed") << person("Dimitrios Papadakis", {}) << person("Dimitrios Papadakos", {})
                                          << unsigned(nearName) << false;
        QTest::newRow("two letters swapped") << person("Margaret Fitzgerald", {}) << person("Margaret Fitzgearld", {})
                                             << unsigned(nearName) << false;

        // Each case below must find nothing: another initial, Jr against Sr, other trailing
        // numbers, short names a letter apart, numbers a digit apart or with other country codes,
        // numbers too short, no name but a title, and names several letters apart.
        QTest::newRow("other initial") << person("John A. Smith", {}) << person("John B. Smith", {}) << 0u << false;
        QTest::newRow("father and son") << person("John Smith Jr", {}) << person("John Smith Sr", {}) << 0u << false;
        QTest::newRow("numbered") << person("Hélène Müller 12", {}) << person("Hélène Müller 13", {}) << 0u << false;
        QTest::newRow("short near names") << person("Ann Lee", {}) << person("Anne Lee", {}) << 0u << false;
        QTest::newRow("last digit differs") << person("Jan", "555 010 1234") << person("Kai", "555 010 1235") << 0u
                                            << false;
        QTest::newRow("other country code") << person("Lea", "+1 555 010 1234") << person("Max", "+44 555 010 1234")
                                            << 0u << false;
        QTest::newRow("too short a number") << person("Ned", "12345") << person("Ola", "12-345") << 0u << false;
        QTest::newRow("no names") << person({}, "555 010 1234") << person("Dr.", "555 010 4321") << 0u << false;
        QTest::newRow("far apart names") << person("Christopher Wellington", {}) << person("Christina Wellington", {})
                                         << 0u << false;
    }

    void pairs()
    {
        QFETCH(Fields, first);
        QFETCH(Fields, second);
        QFETCH(unsigned, reasons);
        QFETCH(bool, sure);
        testing::TestBook file;
        // An unrelated contact sits between the pair, so the expected group is the first and third
        // ids and not two rows side by side.
        const std::vector<int64_t> ids = file.addMany({first, testing::TestBook::named("Unrelated Person"), second});
        const std::vector<Group> groups = groupsOf(file);
        if (!reasons) {
            QCOMPARE(groups.size(), size_t(0));
            return;
        }
        QCOMPARE(groups.size(), size_t(1));
        QCOMPARE(groups[0].ids, (std::vector<int64_t>{ids[0], ids[2]}));
        // Compared as text, so a failure prints the reasons readably.
        QCOMPARE(duplicates::reasonText(groups[0].reasons), duplicates::reasonText(reasons));
        QCOMPARE(groups[0].sure, sure);
    }

    // "P. Wirth" links to "Paul Wirth" by phone (+1 before the same number) and to "Wirth Office"
    // by e-mail in another case, so all three form one group though the first and third share
    // nothing; this sure group comes before the Rosa Linds, which were added first.
    void linksMakeOneGroupSureOnesFirst()
    {
        testing::TestBook file;
        const std::vector<int64_t> ids = file.addMany({
            person("Rosa Lind", "555 010 8000", {}, "Pine Road 3"),
            person("Rosa Lind", "555 010 8001", {}, "Hill Crescent 9"), // another Rosa Lind
            person("Paul Wirth", "555 010 9000"),
            person("P. Wirth", "+1 555 010 9000", "pw@example.com"),
            person("Wirth Office", {}, "PW@example.com"),
        });
        const std::vector<Group> groups = groupsOf(file);
        QCOMPARE(groups.size(), size_t(2));
        QCOMPARE(groups[0].ids, (std::vector<int64_t>{ids[2], ids[3], ids[4]}));
        QCOMPARE(groups[0].reasons, unsigned(duplicates::samePhone | duplicates::sameEmail));
        QVERIFY(groups[0].sure);
        QCOMPARE(groups[1].ids, (std::vector<int64_t>{ids[0], ids[1]}));
        QVERIFY(!groups[1].sure);
    }

    void pairsSaidToBeTwoPeopleAreNotLinked()
    {
        testing::TestBook file;
        const std::vector<int64_t> ids =
            file.addMany({person("Vera Nord", {}), person("VERA NORD", {}), person("Nord, Vera", "555 010 1000")});
        // With (0,1) and (0,2) said to be two people, 1 and 2 are still linked by name, the second
        // written surname first with a comma; with all three pairs said, nothing is left.
        QCOMPARE(groupsOf(file, {{ids[0], ids[1]}, {ids[0], ids[2]}}).at(0).ids,
                 (std::vector<int64_t>{ids[1], ids[2]}));
        QVERIFY(groupsOf(file, {{ids[0], ids[1]}, {ids[0], ids[2]}, {ids[1], ids[2]}}).empty());
    }

    void cancelGivesNothing()
    {
        testing::TestBook file;
        file.addMany({person("Uma Roth", {}), person("Uma Roth", {})});
        store::Database db(file.path().toStdString(), store::Database::Mode::ReadOnly);
        store::ContactBook book(db);
        // A progress callback that returns false cancels the search, and the result then holds no
        // value.
        QVERIFY(!duplicates::findDuplicates(book, {}, [](int) { return false; }));
    }
};

QTEST_MAIN(TestDuplicateFinder)
#include "test_duplicate_finder.moc"
