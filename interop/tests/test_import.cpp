#include "interop/book_io.h"
#include "interop/csv.h"
#include "interop/vcard.h"
#include "fixtures.h"
#include "tests/support/test_book.h"

#include <QtTest>

using store::Contact;
using store::ContactBook;
using store::Field;
using OnExisting = store::ContactBook::OnExisting;

namespace {

// An address book file and the contact book over it.
struct Book {
    testing::TestBook file;
    store::Database db{file.path().toStdString(), store::Database::Mode::ReadWrite};
    ContactBook contacts{db};
};

Contact named(const QString &name, const QString &city = {})
{
    Contact c;
    c[Field::name] = name;
    c[Field::city] = city;
    return c;
}

interop::Imported readAny(const QByteArray &bytes)
{
    if (interop::kindOf(bytes) == interop::FileKind::vcard)
        return interop::readVCards(bytes);
    const interop::CsvTable table = interop::readCsvTable(bytes);
    return interop::applyMapping(table, interop::guessMapping(table.header));
}

} // namespace

class TestImport : public QObject {
    Q_OBJECT
private slots:
    void countsNamesAndHonoursTheChoice_data();
    void countsNamesAndHonoursTheChoice();
    void damagedCardInTheMiddle();
    void cancelHalfWayLeavesTheBookAsItWas();
    void exportThenImportGivesBackEveryContact_data();
    void exportThenImportGivesBackEveryContact();
};

void TestImport::countsNamesAndHonoursTheChoice_data()
{
    QTest::addColumn<OnExisting>("onExisting");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("aliceCity");
    QTest::addColumn<int>("rows");
    // The second "bob" meets the first one, saved in the same import.
    QTest::newRow("change") << OnExisting::change << 1 << 2 << 0 << "New" << 2;
    QTest::newRow("skip") << OnExisting::skip << 1 << 0 << 2 << "Old" << 2;
    QTest::newRow("add") << OnExisting::add << 3 << 0 << 0 << "Old" << 4;
}

void TestImport::countsNamesAndHonoursTheChoice()
{
    QFETCH(OnExisting, onExisting);
    QFETCH(int, added);
    QFETCH(int, changed);
    QFETCH(int, skipped);
    QFETCH(QString, aliceCity);
    QFETCH(int, rows);

    Book book;
    book.file.addNamed("ALICE", "Old");
    const interop::Imported read{{named(" alice ", "New"), named("Bob"), named("bob")}, {"a note"}};
    const interop::NameCount count = interop::countNames(book.contacts, read.contacts);
    QCOMPARE(count.existing, size_t(2)); // "alice", and "bob" after "Bob"
    QCOMPARE(count.fresh, size_t(1));

    const interop::ImportReport report = interop::importContacts(book.contacts, read, onExisting);
    QCOMPARE(int(report.added), added);
    QCOMPARE(int(report.changed), changed);
    QCOMPARE(int(report.skipped), skipped);
    QVERIFY(!report.cancelled);
    QCOMPARE(report.notes, QStringList{"a note"});
    QCOMPARE(book.file.count(), rows);
    QCOMPARE(book.contacts.findByName("alice")->text(Field::city), aliceCity);
}

void TestImport::damagedCardInTheMiddle()
{
    Book book;
    const interop::ImportReport report =
        interop::importContacts(book.contacts, interop::readVCards(dataFile("malformed.vcf")), OnExisting::change);
    QCOMPARE(report.added, size_t(2));
    QVERIFY(book.contacts.findByName("Before"));
    QVERIFY(book.contacts.findByName("After"));
    QVERIFY(!book.contacts.findByName("Broken"));
    QCOMPARE(report.notes.size(), 2);
    QVERIFY(report.notes[0].startsWith("Line 8: the card that starts on line 5 was skipped"));
}

void TestImport::cancelHalfWayLeavesTheBookAsItWas()
{
    Book book;
    book.file.addNamed(QStringList{"ANN", "BEN", "CY"});
    const QStringList before = book.file.dump();
    std::vector<Contact> contacts = randomContacts(200, 3);
    contacts[0][Field::name] = "ben"; // one change among the additions
    size_t asked = 0;
    const interop::ImportReport report = interop::importContacts(
        book.contacts, {contacts, {}}, OnExisting::change, [&](size_t done, size_t total) {
            ++asked;
            return done < total / 2;
        });
    QVERIFY(report.cancelled);
    QCOMPARE(asked, size_t(100));
    QCOMPARE(book.file.dump(), before);
    // The book goes on working after the rollback.
    QVERIFY(!book.contacts.findByName(contacts[1].text(Field::name)));
    QCOMPARE(interop::importContacts(book.contacts, {contacts, {}}, OnExisting::change).added, size_t(199));
}

void TestImport::exportThenImportGivesBackEveryContact_data()
{
    QTest::addColumn<interop::ExportFormat>("format");
    QTest::addColumn<char>("separator");
    QTest::newRow("vCard 4.0") << interop::ExportFormat::vcard4 << ',';
    QTest::newRow("vCard 3.0") << interop::ExportFormat::vcard3 << ',';
    QTest::newRow("CSV, semicolons") << interop::ExportFormat::csv << ';';
}

void TestImport::exportThenImportGivesBackEveryContact()
{
    QFETCH(interop::ExportFormat, format);
    QFETCH(char, separator);
    Book from, to;
    from.contacts.saveAll(randomContacts(300, 9), OnExisting::add);
    const QString path = from.file.folder() + "/export";
    interop::exportBook(from.contacts, path, format, separator);

    const interop::Imported read = readAny(interop::readFile(path));
    QVERIFY2(read.notes.isEmpty(), qPrintable(read.notes.join('\n')));
    const interop::ImportReport report = interop::importContacts(to.contacts, read, OnExisting::add);
    QCOMPARE(report.added, size_t(300));
    QCOMPARE(to.file.dump(), from.file.dump());
}

QTEST_GUILESS_MAIN(TestImport)
#include "test_import.moc"
