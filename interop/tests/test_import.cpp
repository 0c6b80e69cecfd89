/*
 * Tests importing contact files into an address book and exporting them again. readAny picks the
 * vCard or the CSV reader. countNames and importContacts match the file's contacts to stored rows
 * by name, and exportBook writes the book back out. Each test starts from a fresh book file. It
 * checks the counts in the report, the notes, the stored rows and the exported lines. Covered:
 * namesakes, 8-bit code pages, a named charset, partial updates, two imports at once, cancelling,
 * and imported cards kept whole for export.
 */
#include "interop/book_io.h"
#include "interop/csv.h"
#include "interop/text_decoding.h"
#include "interop/vcard.h"
#include "fixtures.h"
#include "tests/support/test_book.h"

#include <QProcess>
#include <QtTest>

#include <sqlite3.h>

#include <semaphore>
#include <thread>

using store::Contact;
using store::ContactBook;
using store::Field;
using OnExisting = store::ContactBook::OnExisting;

namespace {

// An address book file and the contact book over it.
struct Book {
    // Members are built in declaration order, so the file must come first: db opens its path, and
    // contacts is built on db.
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

// kindOf decides from the bytes alone. Anything that is not a vCard is read as CSV with the
// guessed mapping, and readCsvTable may throw FileError.
interop::Imported readAny(const QByteArray &bytes)
{
    if (interop::kindOf(bytes) == interop::FileKind::vcard)
        return interop::readVCards(bytes);
    const interop::CsvTable table = interop::readCsvTable(bytes);
    return interop::applyMapping(table, interop::guessMapping(table.header));
}

// The text in an 8-bit charset as iconv writes it; empty when iconv fails.
QByteArray inCharset(const QString &text, const QString &charset)
{
    // iconv runs as a separate program found on the path.
    QProcess iconv;
    iconv.start("iconv", {"-f", "UTF-8", "-t", charset});
    iconv.write(text.toUtf8());
    iconv.closeWriteChannel();
    // Any failure gives empty bytes, which the caller checks for.
    if (!iconv.waitForFinished() || iconv.exitStatus() != QProcess::NormalExit || iconv.exitCode() != 0)
        return {};
    return iconv.readAllStandardOutput();
}

// A card with a name, a home address's street and city, and a phone.
QString card(const QString &name, const QString &street, const QString &city, const QString &phone = "0123 456")
{
    // The street and city fill the third and fourth parts of ADR, matching adrPart 2 and 3 in
    // kFieldFormats.
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:%1\r\nADR;TYPE=HOME:;;%2;%3;;;\r\nTEL;TYPE=HOME:%4\r\nEND:VCARD\r\n")
        .arg(name, street, city, phone);
}

} // namespace

class TestImport : public QObject {
    Q_OBJECT
private slots:
    void countsNamesAndHonoursTheChoice_data();
    void countsNamesAndHonoursTheChoice();
    void namesakesOfOneFileAreAllImportedOnce_data();
    void namesakesOfOneFileAreAllImportedOnce();
    void namesakesMeetTheStoredRowsInTurn();
    void legacyCodePagesAreDecoded_data();
    void legacyCodePagesAreDecoded();
    void aNamedCharsetWinsOverTheFilesOwn();
    void updateChangesOnlyWhatTheFileGives();
    void anImportMeetsTheRowsOfAnotherOneJustDone();
    void theReportNamesLongValuesShortly();
    void damagedCardInTheMiddle();
    void cancelHalfWayLeavesTheBookAsItWas();
    void exportThenImportGivesBackEveryContact_data();
    void exportThenImportGivesBackEveryContact();
    void keptCardsGoOutWhole_data();
    void keptCardsGoOutWhole();
    void aKeptCardGoesWithItsRow();
    void anEditedCardGoesOutWithTheEdits_data();
    void anEditedCardGoesOutWithTheEdits();
};

// Each row gives: the choice for names already stored, the counts expected, ALICE's city
// afterwards, the rows in the book, and the report's notes. The notes are the file's own notes,
// then one line per changed contact.
void TestImport::countsNamesAndHonoursTheChoice_data()
{
    QTest::addColumn<OnExisting>("onExisting");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("aliceCity");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("notes");
    // "Bob" and "bob" of one file are two people, neither of them stored.
    QTest::newRow("change") << OnExisting::change << 2 << 1 << 0 << "New" << 3 << QStringList{"a note", "ALICE: changed the city"};
    QTest::newRow("skip") << OnExisting::skip << 2 << 0 << 1 << "Old" << 3 << QStringList{"a note"};
    // With add, the namesake becomes a new row too, so the book holds four rows and ALICE keeps
    // Old.
    QTest::newRow("add") << OnExisting::add << 3 << 0 << 0 << "Old" << 4 << QStringList{"a note"};
}

void TestImport::countsNamesAndHonoursTheChoice()
{
    QFETCH(OnExisting, onExisting);
    QFETCH(int, added);
    QFETCH(int, changed);
    QFETCH(int, skipped);
    QFETCH(QString, aliceCity);
    QFETCH(int, rows);
    QFETCH(QStringList, notes);

    Book book;
    book.file.addNamed("ALICE", "Old");
    // Matching ignores case and surrounding spaces, so " alice " finds the stored ALICE.
    const interop::Imported read{{named(" alice ", "New"), named("Bob"), named("bob")}, {"a note"}};
    const interop::NameCount count = interop::countNames(book.contacts, read.contacts);
    QCOMPARE(count.existing, size_t(1)); // "alice"
    QCOMPARE(count.fresh, size_t(2));

    const interop::ImportReport report = interop::importContacts(book.contacts, read, onExisting);
    QCOMPARE(int(report.added), added);
    QCOMPARE(int(report.changed), changed);
    QCOMPARE(int(report.skipped), skipped);
    QVERIFY(!report.cancelled);
    QCOMPARE(report.notes, notes);
    QCOMPARE(book.file.count(), rows);
    // findByName ignores case, just as the import's matching does.
    QCOMPARE(book.contacts.findByName("alice")->text(Field::city), aliceCity);
}

void TestImport::namesakesOfOneFileAreAllImportedOnce_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("note");
    QTest::newRow("vCards of one name") << QByteArray(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:John Smith\r\nTEL:1\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:John Smith\r\nTEL:2\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:john smith\r\nEND:VCARD\r\n") << 3 << QString();
    // CSV rows of one name are separate people as well, and each is stored once.
    QTest::newRow("CSV rows of one name") << QByteArray("Name,City\nAnn,Oslo\nAnn,Rome\nANN,\n") << 3 << QString();
    // Two identical cards are read as one. The note names the line of each card.
    QTest::newRow("the same card twice") << QByteArray(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nTEL:1\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nTEL:1\r\nEND:VCARD\r\n") << 1
        << "Line 6: the same card as on line 1; it was read once";
    // A shared UID makes two cards one even though their phones differ; the later card is left
    // out.
    QTest::newRow("two cards with one UID") << QByteArray(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u-1\r\nFN:Ann\r\nTEL:1\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u-1\r\nFN:Ann\r\nTEL:2\r\nEND:VCARD\r\n") << 1
        << "Line 7: the card has the UID of the card on line 1, so it is the same card; it was left out";

    // Every hundredth card bears the name of a card 37 before it, with a
    // phone of its own.
    QString many;
    // Every hundredth card reuses a name from 37 cards before: card 99 is Person 62, card 199 is
    // Person 162, which gives 1000 namesakes.
    for (int i = 0; i < 100'000; ++i) {
        const int named = i % 100 == 99 ? i - 37 : i;
        many += card(QStringLiteral("Person %1").arg(named), QStringLiteral("%1 High St").arg(i % 500), "Leeds",
                     QStringLiteral("+44 113 %1").arg(i));
    }
    // The count stays at 100,000 because namesakes are separate people. Later imports must then
    // find every one of them stored.
    QTest::newRow("100,000 cards, 1 % namesakes") << many.toUtf8() << 100'000 << QString();
}

// The n-th namesake of a file meets the n-th row of the name stored before,
// in row order, never a row the same import added.
void TestImport::namesakesMeetTheStoredRowsInTurn()
{
    Book book;
    // ANNA and anna are two stored rows of one name, with BOB between them in row order.
    book.file.addNamed("ANNA", "Oslo");
    book.file.addNamed("BOB", "Kyiv");
    book.file.addNamed("anna", "Rome");
    // Anna meets the Oslo row and "ANNA " meets the Rome row. anna from Pisa finds no stored row
    // left and is added; it is not matched to the Bergen row this import just changed.
    const interop::Imported read{{named("Anna", "Bergen"), named("Carl"), named("ANNA ", "Lima"), named("anna", "Pisa")}, {}};
    const interop::NameCount count = interop::countNames(book.contacts, read.contacts);
    QCOMPARE(count.existing, size_t(2));
    QCOMPARE(count.fresh, size_t(2));
    const interop::ImportReport report = interop::importContacts(book.contacts, read, OnExisting::change);
    QCOMPARE(report.changed, size_t(2));
    QCOMPARE(report.added, size_t(2));
    QStringList rows;
    for (const Contact &c : book.contacts.all())
        rows << c.text(Field::name) + QLatin1Char(' ') + c.text(Field::city);
    // Changed rows keep their places and take the name in capitals. Added rows follow in file
    // order.
    QCOMPARE(rows, (QStringList{"ANNA Bergen", "BOB Kyiv", "ANNA Lima", "CARL ", "ANNA Pisa"}));
}

// Files in 8-bit code pages, as iconv writes them, read into the book; none
// names its charset.
void TestImport::legacyCodePagesAreDecoded_data()
{
    QTest::addColumn<bool>("csv");
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("street");
    QTest::addColumn<QString>("city");
    // One language and charset, tried in both file kinds.
    struct Case {
        const char *what;
        const char *charset;
        QString name, street, city;
    };
    // Greek: Ά lies at A2 in Windows-1253 and at B6 in ISO-8859-7. Ukrainian:
    // Є, Ґ, І and Ї are box drawing in KOI8-R.
    const Case cases[] = {
        {"Greek, Windows-1253", "WINDOWS-1253", "Άννα Παπαδοπούλου", "Οδός Ερμού 12", "Αθήνα"},
        {"Greek, ISO-8859-7", "ISO-8859-7", "Άννα Παπαδοπούλου", "Οδός Ερμού 12", "Αθήνα"},
        {"Ukrainian, Windows-1251", "WINDOWS-1251", "Євгенія Ґудзь", "вул. Їжакевича 3", "Київ"},
        {"Ukrainian, KOI8-U", "KOI8-U", "Євгенія Ґудзь", "вул. Їжакевича 3", "Київ"},
        {"Russian, KOI8-R", "KOI8-R", "Иван Петров", "ул. Ленина 1", "Москва"},
        {"German, Latin-1", "ISO-8859-1", "Jürgen Müller", "Große Straße 7", "Köln"},
        {"French, Windows-1252", "WINDOWS-1252", "Renée Œuvray", "Rue de l'Église 3 – bâtiment B", "Besançon"},
        {"Czech, Windows-1250", "WINDOWS-1250", "Jiří Šťastná-Dvořáková", "Žižkovo náměstí 3", "České Budějovice"},
        // Short Western text that the detector takes for Central European
        // (ISO-8859-2, IBM852).
        {"Swedish, Latin-1, short", "ISO-8859-1", "Åsa Öberg", "Storgatan 1", "Lund"},
        {"Spanish, Latin-1, short", "ISO-8859-1", "François Ñúñez", "Calle Mayor 1", "Madrid"},
    };
    // Each charset is tried as CSV and as vCard, which gives twenty rows.
    for (const Case &c : cases)
        for (bool csv : {true, false})
            QTest::addRow("%s, %s", c.what, csv ? "CSV" : "vCard") << csv << c.charset << c.name << c.street << c.city;
}

void TestImport::legacyCodePagesAreDecoded()
{
    QFETCH(bool, csv);
    QFETCH(QString, charset);
    QFETCH(QString, name);
    QFETCH(QString, street);
    QFETCH(QString, city);
    const QString text = csv ? QStringLiteral("Name,Address 1,City,Home Phone\r\n%1,%2,%3,0123 456\r\n").arg(name, street, city)
                             : card(name, street, city);
    const QByteArray bytes = inCharset(text, charset);
    // The test means nothing if iconv is missing or its output is valid UTF-8, so both are refused
    // first.
    QVERIFY2(!bytes.isEmpty() && !bytes.isValidUtf8(), "iconv wrote no 8-bit text");

    Book book;
    // The bytes name no charset, so the reader must find one from the bytes themselves.
    const interop::ImportReport report = interop::importContacts(book.contacts, readAny(bytes), OnExisting::skip);
    QCOMPARE(report.added, size_t(1));
    const std::vector<Contact> stored = book.contacts.all();
    QCOMPARE(stored.size(), size_t(1));
    QCOMPARE(stored[0].text(Field::name), name.toUpper()); // the book keeps names in capitals
    QCOMPARE(stored[0].text(Field::ad1), street);
    QCOMPARE(stored[0].text(Field::city), city);
    if (csv)
        return;
    // The card is kept in UTF-8, so it reads alike away from its file: the
    // export writes its lines as the import read them.
    const std::optional<QByteArray> kept = book.contacts.keptCard(stored[0].id);
    // The card kept for export holds the converted text in UTF-8, not the file's original bytes.
    QVERIFY(kept && kept->isValidUtf8() && QString::fromUtf8(*kept).contains(street));
    const QString exported = book.file.folder() + "/out.vcf";
    interop::exportBook(book.contacts, exported, interop::ExportFormat::vcard3);
    QFile out(exported);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray written = out.readAll();
    // The city was written in an 8-bit code page, yet it comes out readable in UTF-8.
    QVERIFY2(written.isValidUtf8() && QString::fromUtf8(written).contains(city), written.constData());
}

// A value's CHARSET is taken over the charset the rest of the file is in.
void TestImport::aNamedCharsetWinsOverTheFilesOwn()
{
    // The name names KOI8-U. The address and a long note are in Windows-1253 and name no charset,
    // so most of the file's text is Windows-1253.
    const QByteArray file = "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=KOI8-U:" + inCharset("Євгенія Ґудзь", "KOI8-U")
        + "\r\nADR;HOME:" + inCharset(";;Οδός Ερμού 12;Αθήνα;;;", "WINDOWS-1253")
        + "\r\nNOTE:" + inCharset("Συνάντηση την Τρίτη το πρωί στο γραφείο της εταιρείας στην πλατεία Συντάγματος, "
                                       "με τον κύριο Νικολάου και την κυρία Δημητρίου", "WINDOWS-1253") + "\r\nEND:VCARD\r\n";
    const interop::Imported read = readAny(file);
    QCOMPARE(read.contacts.size(), size_t(1));
    // The name must decode by its own CHARSET, not by the charset taken for the rest of the file.
    QCOMPARE(read.contacts[0].text(Field::name), "Євгенія Ґудзь");
    QCOMPARE(read.contacts[0].text(Field::ad1), "Οδός Ερμού 12");
    QCOMPARE(read.contacts[0].text(Field::city), "Αθήνα");
}

void TestImport::namesakesOfOneFileAreAllImportedOnce()
{
    QFETCH(QByteArray, file);
    QFETCH(int, rows);
    QFETCH(QString, note);
    Book book;
    const interop::Imported read = readAny(file);
    QCOMPARE(read.notes, note.isEmpty() ? QStringList() : QStringList{note});
    bool first = true;
    // Three imports of the same contacts, two skipping and one changing; none of them may add a
    // row.
    for (OnExisting onExisting : {OnExisting::skip, OnExisting::skip, OnExisting::change}) {
        const interop::NameCount count = interop::countNames(book.contacts, read.contacts);
        const interop::ImportReport report = interop::importContacts(book.contacts, read, onExisting);
        // The first import adds every person; the others find them all stored.
        QCOMPARE(int(count.fresh), first ? rows : 0);
        QCOMPARE(int(report.added), first ? rows : 0);
        // With change, each contact equals its stored row, so none counts as changed.
        QCOMPARE(int(report.changed), 0);
        QCOMPARE(book.file.count(), rows);
        first = false;
    }
    // Without a date in the file, a contact is dated by the day of its import.
    for (const Contact &c : book.contacts.all())
        QCOMPARE(c.text(Field::updated), QDate::currentDate().toString(Qt::ISODate));
}

void TestImport::updateChangesOnlyWhatTheFileGives()
{
    Book book;
    // Columns of the book's table written directly, including a date in the past.
    book.file.add({{"fvq_zd_name", "ANNA"}, {"fvq_zd_Ad1", "1 Main St"}, {"fvq_zd_City", "Oslo"},
                   {"fvq_zd_home_no", "555"}, {"fvq_zd_email", "old@example.com"}, {"fvq_zd_addl_info", "note"},
                   {"fvq_zd_dtupd", "2020-01-02"}});
    // The book as it was before, compared at the end.
    const QStringList before = book.file.dump();
    const interop::ImportReport report = interop::importContacts(
        book.contacts,
        readAny("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Anna\r\nEMAIL:new@example.com\r\nREV:20240506T101010Z\r\nEND:VCARD\r\n"),
        OnExisting::change);
    QCOMPARE(report.changed, size_t(1));
    // Only fields the card gives are named as changed. REV counts as the date.
    QCOMPARE(report.notes, QStringList{"ANNA: changed the e-mail, date"});
    const Contact anna = *book.contacts.findByName("anna");
    QCOMPARE(anna.text(Field::ad1), "1 Main St");
    QCOMPARE(anna.text(Field::city), "Oslo");
    QCOMPARE(anna.text(Field::homeNo), "555");
    QCOMPARE(anna.text(Field::addlInfo), "note");
    QCOMPARE(anna.text(Field::email), "new@example.com");
    // REV's timestamp is kept as its day alone.
    QCOMPARE(anna.text(Field::updated), "2024-05-06");

    // The same card once more changes nothing, and says so.
    const interop::ImportReport again = interop::importContacts(
        book.contacts, readAny("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Anna\r\nEMAIL:new@example.com\r\nEND:VCARD\r\n"),
        OnExisting::change);
    // A card equal to the stored contact counts as skipped. With no REV, the date is left as it
    // was and is not set to today.
    QCOMPARE(again.changed, size_t(0));
    QCOMPARE(again.skipped, size_t(1));
    QCOMPARE(book.contacts.findByName("anna")->text(Field::updated), "2024-05-06");
    // The file differs from its first dump because the first import changed it.
    QVERIFY(book.file.dump() != before);
}

void TestImport::anImportMeetsTheRowsOfAnotherOneJustDone()
{
    // Two imports of one file into one book at once: the second one, on a
    // thread of its own, reads the names, finds the book being written and
    // waits; the first one goes on only once the second waits.
    Book first;
    // Two rows, so the progress callback is called with done == 1 while writing is still going on.
    const interop::Imported read = readAny("Name,City\nAnn,Oslo\nBen,Rome\n");
    // Released by the other thread's busy handler once that thread finds the database locked.
    std::binary_semaphore waiting{0};
    interop::ImportReport second;
    std::thread other;
    // The callback runs inside the first import while its writes hold the lock.
    const interop::ImportReport report = interop::importContacts(first.contacts, read, OnExisting::skip, [&](size_t done, size_t) {
        if (done == 1)
            other = std::thread([&] {
                store::Database db{first.file.path().toStdString(), store::Database::Mode::ReadWrite};
                // SQLite calls this handler when the database is locked. Returning 1 makes it
                // retry, so the second import waits instead of failing.
                sqlite3_busy_handler(db.handle(), [](void *w, int) {
                    static_cast<std::binary_semaphore *>(w)->release();
                    return 1; // and ask again
                }, &waiting);
                ContactBook book{db};
                second = interop::importContacts(book, read, OnExisting::skip);
            });
        if (done == 1)
            waiting.acquire();
        return true;
    });
    // second is written by the other thread, so it is read only after the join.
    other.join();
    QCOMPARE(report.added, size_t(2));
    // The second import ran after the first committed, found both names stored, and skipped them.
    QCOMPARE(second.added, size_t(0));
    QCOMPARE(second.skipped, size_t(2));
    QCOMPARE(first.file.count(), 2);
}

void TestImport::theReportNamesLongValuesShortly()
{
    // Five million bytes used in three places: a line with no colon, a header with no role, and a
    // date that cannot be read.
    const QByteArray huge(5'000'000, 'x');
    const QByteArray files[] = {
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\n" + huge + "\r\nEND:VCARD\r\n",
        "Name," + huge + "\nAnn,1\n",
        "Name,Modified\nAnn," + huge + "\n",
    };
    for (const QByteArray &file : files) {
        const interop::Imported read = readAny(file);
        QCOMPARE(read.contacts.size(), size_t(1));
        QCOMPARE(read.notes.size(), 1);
        // Each gives one note, kept under 200 characters by telling the value's length rather than
        // the value.
        QVERIFY2(read.notes[0].size() < 200, qPrintable(read.notes[0].left(200)));
        QVERIFY(read.notes[0].contains("(5000000 characters)"));
    }
}

void TestImport::damagedCardInTheMiddle()
{
    Book book;
    const interop::ImportReport report =
        interop::importContacts(book.contacts, interop::readVCards(dataFile("malformed.vcf")), OnExisting::change);
    QCOMPARE(report.added, size_t(3));
    QVERIFY(book.contacts.findByName("Before"));
    QVERIFY(book.contacts.findByName("After"));
    // A line without a colon is left out; the card around it is kept.
    QCOMPARE(book.contacts.findByName("Broken")->text(Field::homeNo), "1");
    QVERIFY(!book.contacts.findByName("Unended"));
    QCOMPARE(report.notes.size(), 2);
    QVERIFY(report.notes[0].startsWith("Line 8: this line is no property"));
}

void TestImport::cancelHalfWayLeavesTheBookAsItWas()
{
    Book book;
    // Three stored names. The dump taken now is compared after the cancel.
    book.file.addNamed(QStringList{"ANN", "BEN", "CY"});
    const QStringList before = book.file.dump();
    std::vector<Contact> contacts = randomContacts(200, 3);
    // ben meets BEN, so the first contact is a change. The others are additions, as the later
    // import's count of 199 shows.
    contacts[0][Field::name] = "ben"; // one change among the additions
    size_t asked = 0;
    const interop::ImportReport report = interop::importContacts(
        book.contacts, {contacts, {}}, OnExisting::change, [&](size_t done, size_t total) {
            ++asked;
            // Returning false cancels. The callback is called once per contact with done counting
            // from 1, so at done 100 it returns false and has been asked 100 times.
            return done < total / 2;
        });
    QVERIFY(report.cancelled);
    QCOMPARE(asked, size_t(100));
    // The rollback undoes every row already written, including the change to BEN.
    QCOMPARE(book.file.dump(), before);
    // The book goes on working after the rollback.
    QVERIFY(!book.contacts.findByName(contacts[1].text(Field::name)));
    // After the rollback, the same contacts add 199 rows, with BEN changed instead of added.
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
    std::vector<store::Contact> contacts = randomContacts(300, 9);
    for (store::Contact &c : contacts) // the phones' calling code goes out in CSV alone
        c[Field::countryCode] = format == interop::ExportFormat::csv ? QStringLiteral("+34") : QString();
    // The 300 random contacts are stored first, and the export reads them from the book.
    from.contacts.saveAll(contacts, OnExisting::add);
    const QString path = from.file.folder() + "/export";
    interop::exportBook(from.contacts, path, format, separator);

    // readFile gives the exported bytes, and readAny detects their format.
    const interop::Imported read = readAny(interop::readFile(path));
    QVERIFY2(read.notes.isEmpty(), qPrintable(read.notes.join('\n')));
    const interop::ImportReport report = interop::importContacts(to.contacts, read, OnExisting::add);
    QCOMPARE(report.added, size_t(300));
    // The second book's table must equal the first's, so every field survived the export and the
    // import.
    QCOMPARE(to.file.dump(), from.file.dump());
}

void TestImport::keptCardsGoOutWhole_data()
{
    QTest::addColumn<interop::ExportFormat>("format");
    QTest::newRow("vCard 3.0") << interop::ExportFormat::vcard3;
    QTest::newRow("vCard 4.0") << interop::ExportFormat::vcard4;
}

// Rich cards of the three versions imported, a phone and the note changed
// here, the book exported: python3-vobject finds every property of the file
// in the export with its parameters (one a version has not as its X-
// property), the new values in place of the old, the lines of a property
// ranked as before, and no parameter the version has not. A contact typed
// here goes out as the writer writes it.
void TestImport::keptCardsGoOutWhole()
{
    QFETCH(interop::ExportFormat, format);
    Book book;
    // A contact typed into the book, with no kept card, so the writer builds its card from the
    // fields.
    const store::Contact typed = named("TYPED PERSON", "Oslo");
    book.contacts.add(typed);
    const QString original = QStringLiteral(ZENDREL_INTEROP_DATA "/rich.vcf");
    const interop::ImportReport report =
        interop::importContacts(book.contacts, interop::readVCards(dataFile("rich.vcf")), OnExisting::change);
    QCOMPARE(report.added, size_t(3));
    // Properties that no field holds are named in notes, but they are kept in the contact's card.
    for (const char *note : {"Line 1: the photo is kept in the contact's card, not in a field",
                             "Line 1: X-FOO is kept in the contact's card, not in a field",
                             "Line 50: KIND is kept in the contact's card, not in a field"})
        QVERIFY2(report.notes.contains(note), qPrintable(report.notes.join('\n')));

    const std::optional<store::Contact> ann = book.contacts.findByName("Ann Lee");
    QVERIFY(ann);
    store::Contact changed = *ann;
    changed[Field::mobile] = QStringLiteral("+49 170 9999999");
    // The note edited beside what the import added to it from the card's other lines.
    QVERIFY(changed.text(Field::addlInfo).contains("Likes tea.\nCountry: Germany\nAddress (work): "));
    changed[Field::addlInfo] = changed.text(Field::addlInfo).replace("Likes tea.", "Likes coffee.");
    book.contacts.save(changed, ann);

    const QString path = book.file.folder() + "/export.vcf";
    // Four cards: the typed contact and the three imported.
    QCOMPARE(interop::exportBook(book.contacts, path, format), size_t(4));
    QByteArray exported = interop::readFile(path);
    const interop::VCardVersion version =
        format == interop::ExportFormat::vcard4 ? interop::VCardVersion::v4 : interop::VCardVersion::v3;
    QByteArray typedCard;
    // The typed contact's card is built just as the export builds it; the export must start with
    // those exact bytes.
    interop::appendVCard(typedCard, 1, interop::FieldBytes(store::asStored(typed)).fields(), version);
    QVERIFY(exported.startsWith(typedCard));
    const QString kept = book.file.folder() + "/kept.vcf";
    // The rest of the export is the kept cards. They are compared with rich.vcf by a Python script
    // that is given each replaced value as old=new.
    interop::writeFile(kept, exported.mid(typedCard.size()));

    QProcess compare;
    compare.setProcessChannelMode(QProcess::MergedChannels);
    compare.start("/usr/bin/python3", {ZENDREL_INTEROP_DATA "/card_properties.py", original, kept,
                                       "+49 170 1111111=+49 170 9999999",
                                       "Met at the fair, 2019.\nLikes tea.=Met at the fair, 2019.\nLikes coffee."});
    // Waits up to 60 seconds for the script.
    QVERIFY(compare.waitForFinished(60000));
    QVERIFY2(compare.exitCode() == 0, compare.readAll().constData());
}

// A book made before kept cards has no table for them; a card kept goes
// with its row, also when another program removes the row.
void TestImport::aKeptCardGoesWithItsRow()
{
    Book book;
    book.contacts.add(named("Ann"));
    // Before any card is kept, asking for one gives nullopt.
    QCOMPARE(book.contacts.keptCard(1), std::nullopt);
    // The table is made only when the first card is kept.
    QVERIFY(!book.db.hasTable("zendrel_card"));
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ben\r\nBDAY:1990-01-02\r\nEND:VCARD\r\n";
    interop::importContacts(book.contacts, interop::readVCards(card), OnExisting::change);
    // The card is kept as read, under the new row's id 2; the typed row 1 has none.
    QCOMPARE(book.contacts.keptCard(2), card);
    QCOMPARE(book.contacts.keptCard(1), std::nullopt);
    // The row is removed through the sqlite command line, outside this code, and the kept card
    // goes with it.
    const testing::CliRun run = testing::sqliteCli(book.file.path(), "delete from zendrel where rowid = 2");
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(book.contacts.keptCard(2), std::nullopt);
}

using Edits = QMap<int, QString>; // field and its new value

void TestImport::anEditedCardGoesOutWithTheEdits_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<QStringList>("present"); // lines of the exported 3.0 card, unfolded
    QTest::addColumn<QStringList>("absent");  // what no line of it holds

    // Imported, its additional information is "Hello\nPhone (fax): 1\nTitle: Boss".
    const QByteArray extras = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nNOTE:Hello\r\nTITLE:Boss\r\nTEL;TYPE=FAX:1\r\nEND:VCARD\r\n";
    // Edits are keyed by the field as an int.
    const int info = int(Field::addlInfo);
    // Only NOTE changes. The extras still match their card lines, so they stay as TITLE and TEL
    // and are not written into NOTE.
    QTest::newRow("the note edited beside the import's extras")
        << extras << Edits{{info, "Hi\nPhone (fax): 1\nTitle: Boss"}} << QStringList{"NOTE:Hi", "TITLE:Boss", "TEL;TYPE=FAX:1"}
        << QStringList{"Phone (fax)", "Title: "};
    // A line after the extras is new note text. It joins NOTE after an escaped line break.
    QTest::newRow("a line added after the extras")
        << extras << Edits{{info, "Hello\nPhone (fax): 1\nTitle: Boss\nCall after 6"}}
        << QStringList{"NOTE:Hello\\nCall after 6", "TITLE:Boss"} << QStringList{"Phone (fax)"};
    // The title in the text no longer matches the card's TITLE. It goes into NOTE as text, and
    // TITLE keeps Boss.
    QTest::newRow("an extra changed stays the person's")
        << extras << Edits{{info, "Hello\nPhone (fax): 1\nTitle: Chief"}} << QStringList{"NOTE:Hello\\nTitle: Chief", "TITLE:Boss"}
        << QStringList{"Phone (fax)"};
    // Removing the fax line from the text leaves the card's TEL line in place.
    QTest::newRow("an extra taken out leaves the note")
        << extras << Edits{{info, "Hello\nTitle: Boss"}} << QStringList{"NOTE:Hello", "TITLE:Boss", "TEL;TYPE=FAX:1"}
        << QStringList{"Title: "};
    QTest::newRow("a note written on a card with none")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nTITLE:Boss\r\nEND:VCARD\r\n") << Edits{{info, "Hi\nTitle: Boss"}}
        << QStringList{"NOTE:Hi", "TITLE:Boss"} << QStringList{"Title: "};
    // An empty note drops the NOTE line but keeps the extras' lines.
    QTest::newRow("the note cleared, the extras left")
        << extras << Edits{{info, "Phone (fax): 1\nTitle: Boss"}} << QStringList{"TITLE:Boss", "TEL;TYPE=FAX:1"}
        << QStringList{"NOTE"};

    const QByteArray address = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nADR;TYPE=HOME:Box 7;;Street 1;Town;Shire;123;Norway\r\nEND:VCARD\r\n";
    // Every address field emptied. The country has no field of its own, so it stays in ADR.
    const Edits cleared{{int(Field::ad1), ""}, {int(Field::ad2), ""}, {int(Field::city), ""}, {int(Field::state), ""}, {int(Field::zip), ""}};
    QTest::newRow("an address cleared keeps its country")
        << address << cleared << QStringList{"ADR;TYPE=HOME:;;;;;;Norway"} << QStringList{"Street", "Box"};
    // With the country empty too, the ADR line goes entirely.
    QTest::newRow("an address cleared with nothing left goes")
        << QByteArray(address).replace("Norway", "") << cleared << QStringList{"FN:Ann"} << QStringList{"ADR"};
    // Only the street part of ADR is replaced; the parts that have no field, like the PO box,
    // stay.
    QTest::newRow("a street changed, the rest kept")
        << address << Edits{{int(Field::ad1), "Road 2"}} << QStringList{"ADR;TYPE=HOME:Box 7;;Road 2;Town;Shire;123;Norway"}
        << QStringList{};

    // A file in Latin-1 that names the charset of its lines.
    QTest::newRow("lines in a named charset")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=ISO-8859-1:J\xF6rg\r\n"
                      "NOTE;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Gr=FC=DFe=0D=0Aaus K=F6ln\r\nEND:VCARD\r\n")
        << Edits{} << QStringList{"FN:J\u00f6rg", "NOTE:Gr\u00fc\u00dfe\\naus K\u00f6ln"} << QStringList{"CHARSET", "=F6"};
    // The quoted-printable line is decoded on import and written back plain, so the = in the new
    // value is not escaped.
    QTest::newRow("a quoted-printable line edited")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Ann\r\nADR;HOME;ENCODING=QUOTED-PRINTABLE:;;Stra=C3=9Fe 1;K=C3=B6ln;;;\r\n"
                      "END:VCARD\r\n")
        << Edits{{int(Field::ad1), "Gasse = 2"}} << QStringList{"ADR;TYPE=HOME:;;Gasse = 2;K\u00f6ln;;;"} << QStringList{"Stra"};
}

// A card imported, its contact edited here, the book exported as vCard
// 3.0: the card is kept in UTF-8 and names no charset, and goes out with the
// edits in the lines they belong to.
void TestImport::anEditedCardGoesOutWithTheEdits()
{
    QFETCH(QByteArray, file);
    QFETCH(Edits, edits);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    Book book;
    interop::importContacts(book.contacts, interop::readVCards(file), OnExisting::change);
    // The first row of a fresh book has id 1.
    const std::optional<QByteArray> card = book.contacts.keptCard(1);
    QVERIFY(card);
    QVERIFY(interop::isUtf8(*card));
    // The CHARSET parameter is dropped once the line is decoded, so the kept card names none.
    QVERIFY(!card->toUpper().contains("CHARSET"));
    const std::optional<Contact> imported = book.contacts.find(1);
    Contact edited = *imported;
    for (auto edit = edits.cbegin(); edit != edits.cend(); ++edit)
        edited[Field(edit.key())] = edit.value();
    book.contacts.save(edited, imported);

    const QString path = book.file.folder() + "/export.vcf";
    interop::exportBook(book.contacts, path, interop::ExportFormat::vcard3);
    QStringList lines;
    // readVCardLines gives unfolded lines, so a long line is compared whole.
    for (const interop::VCardLine &line : interop::readVCardLines(interop::readFile(path)))
        lines << QString::fromUtf8(line.text);
    for (const QString &line : present)
        QVERIFY2(lines.contains(line), qPrintable(line + " is not in\n" + lines.join('\n')));
    for (const QString &text : absent)
        QVERIFY2(!lines.join('\n').contains(text), qPrintable(text + " is in\n" + lines.join('\n')));
}

QTEST_GUILESS_MAIN(TestImport)
#include "test_import.moc"
