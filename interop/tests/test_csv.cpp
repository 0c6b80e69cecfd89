/*
 * Tests the CSV path from bytes to contacts and back. readCsvTable must detect the separator and
 * the encoding. guessMapping gives roles to known headers. applyMapping turns the rows into
 * contacts and notes. writeCsv output must read back unchanged. Most tests are data-driven: bytes
 * go through readCsvTable and then applyMapping with the guessed mapping, and the contacts' field
 * texts and the notes are compared. isUtf8 is tested on its own, since the reader's choice of
 * encoding rests on it.
 */
#include "interop/csv.h"
#include "interop/text_decoding.h"
#include "fixtures.h"

#include <QFile>
#include <QtTest>

using store::Contact;
using store::Field;

class TestCsv : public QObject {
    Q_OBJECT
private slots:
    // What is taken as UTF-8 before a file's text is decoded.
    void utf8IsWellFormedUnicodeOnly_data()
    {
        // The bytes to test, and whether isUtf8 must accept them.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("ASCII") << QByteArray("Anna, Oslo") << true;
        QTest::newRow("two, three and four bytes") << QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80") << true;
        QTest::newRow("Latin-1") << QByteArray("\xE9lodie") << false;
        // Each false row holds bytes that a lenient decoder could still turn into text: an
        // overlong form, an encoded surrogate, a code point past the Unicode range, a sequence cut
        // short. isUtf8 must refuse each of them.
        QTest::newRow("overlong") << QByteArray("\xC0\x80") << false;
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
        QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
        QTest::newRow("cut short") << QByteArray("\xE2\x82") << false;
    }
    void utf8IsWellFormedUnicodeOnly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        QCOMPARE(interop::isUtf8(bytes), utf8);
    }

    void readsCases_data();
    void readsCases();
    void changedMappingIsApplied();
    void datesAreReadOnlyWhenTheyAreDays_data();
    void datesAreReadOnlyWhenTheyAreDays();
    void countryColumns_data();
    void countryColumns();
    void roundTrip_data();
    void roundTrip();
    void formulasAreWrittenAsText_data();
    void formulasAreWrittenAsText();
};

// Each row names: a data file, the separator and encoding readCsvTable must detect, which data
// row's contact to check, the field texts expected of that contact, and the exact notes for the
// whole table. Fields left out of the expectation are not compared.
void TestCsv::readsCases_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<int>("index");
    QTest::addColumn<Fields>("expected");
    QTest::addColumn<QStringList>("notes");

    // Values with no field of their own are added to the additional information as label and value
    // lines, after the file's own note. A phone kind beyond home, work and mobile is written there
    // as Phone (kind).
    QTest::newRow("Outlook: quotes, commas, doubled quotes, line break") << "outlook.csv" << ',' << "UTF-8" << 0
        << fields({{Field::name, "Anna Smith"}, {Field::ad1, "1 Work Way, Suite 5"}, {Field::city, "Leeds"},
                   {Field::zip, "LS1 1AA"}, {Field::workNo, "0113 111"},
                   {Field::homeNo, "0113 222"}, {Field::mobile, "07700 333"}, {Field::email, "anna@example.com"},
                   {Field::url, "https://smith.example"},
                   {Field::addlInfo, "She said \"hi\"\r\nand left\nCountry: United Kingdom\nPhone (fax): 0113 444\n"
                                     "Company: Smith, Jones & Co\nBirthday: 1/2/1980"}})
        << QStringList();
    // Of several values in one cell, the first fills the field and the others go to the additional
    // information. Columns mapped to nothing are all named in one note.
    QTest::newRow("Google: byte order mark, ::: values, kinds, preferred") << "google.csv" << ',' << "UTF-8" << 0
        << fields({{Field::name, "Zoë Martin"}, {Field::email, "zoe@home.example"}, {Field::mobile, "+33 6 11"},
                   {Field::homeNo, "+33 1 33"}, {Field::ad1, "5 rue X"}, {Field::city, "Paris"}, {Field::zip, "75001"},
                   {Field::url, "https://zoe.example"},
                   {Field::addlInfo, "Country: France\nPhone (cell): +33 6 22\nE-mail: zoe@work.example\nBirthday: 1985-07-14\n"
                                     "Organization: Acme"}})
        << QStringList{"Columns not imported: Group Membership, Address 1 - Formatted"};
    QTest::newRow("Thunderbird, tab separated") << "thunderbird.tsv" << '\t' << "UTF-8" << 0
        << fields({{Field::name, "Ian Gray"}, {Field::email, "ian@example.org"}, {Field::workNo, "555 1"},
                   {Field::homeNo, "555 2"}, {Field::mobile, "555 4"}, {Field::ad1, "7 Elm St"}, {Field::ad2, "Flat 2"},
                   {Field::city, "Portland"}, {Field::state, "OR"}, {Field::zip, "97201"},
                   {Field::url, "http://ian.example"},
                   {Field::addlInfo, "plain note\nCountry: USA\nPhone (fax): 555 3\nE-mail: ian2@example.org"}})
        << QStringList();
    // One file gives two cases, rows 0 and 1. Notes belong to the whole table, so both cases
    // expect the same list.
    QTest::newRow("Google 2023: the first of several values is the preferred one") << "google_2023.csv" << ',' << "UTF-8" << 0
        << fields({{Field::name, "Lena Novak"}, {Field::email, "lena@home.example"}, {Field::mobile, "+420 601 1"},
                   {Field::workNo, "+420 2 3"}, {Field::ad1, "Na Poříčí 3"}, {Field::city, "Praha"}, {Field::zip, "11000"},
                   {Field::addlInfo, "Country: Czechia\nPhone (cell): +420 601 2\nE-mail: lena@other.example"}})
        << QStringList{"Columns not imported: Labels, Address 1 - Formatted"};
    // The row has no person's name, so the contact's name comes from the organization's text.
    QTest::newRow("Google 2023: a company without a person's name") << "google_2023.csv" << ',' << "UTF-8" << 1
        << fields({{Field::name, "Acme s.r.o."}, {Field::email, "office@acme.example"}, {Field::workNo, "+420 2 9"}})
        << QStringList{"Columns not imported: Labels, Address 1 - Formatted"};
    // Headers in another language are mapped too. A second address finds no fields left, so it
    // goes whole into the additional information as Address (home).
    QTest::newRow("Outlook in German") << "outlook_de.csv" << ',' << "UTF-8" << 0
        << fields({{Field::name, "Jörg Weiß"}, {Field::ad1, "Am Markt 1"}, {Field::city, "Köln"}, {Field::zip, "50667"},
                   {Field::workNo, "0221 1"}, {Field::homeNo, "0228 2"},
                   {Field::mobile, "0170 3"}, {Field::email, "joerg@example.de"}, {Field::url, "https://weiss.example"},
                   {Field::addlInfo, "Kunde seit 2001\nCountry: Deutschland\nAddress (home): Hinterhaus, Lindenweg 4, Bonn, NRW, 53111, Deutschland\n"
                                     "Phone (fax): 0221 9\nFirma: Weiß & Söhne\nGeburtstag: 1.2.1970"}})
        << QStringList();
    QTest::newRow("Thunderbird, every column") << "thunderbird.csv" << ',' << "UTF-8" << 0
        << fields({{Field::name, "Mia Holm"}, {Field::email, "mia@example.dk"}, {Field::workNo, "33 1"}, {Field::homeNo, "33 2"},
                   {Field::mobile, "40 3"}, {Field::ad1, "Strandvej 2"}, {Field::city, "Aarhus"}, {Field::zip, "8000"},
                   {Field::addlInfo, "Country: Denmark"}})
        << QStringList();
    // One note serves all three rows of this file. It counts the header as row 1, so Row 4 is the
    // third data row, the one whose date cannot be read.
    const QStringList dateNote{"Row 4: the date \"sometime\", not one that could be read, was left out"};
    QTest::newRow("address lines, a date and time") << "address_lines.csv" << ',' << "UTF-8" << 0
        << fields({{Field::name, "Sam Lee"}, {Field::ad1, "Flat 4"}, {Field::ad2, "22 King St"}, {Field::city, "York"},
                   {Field::zip, "YO1 7HH"}, {Field::homeNo, "01904 1"}, {Field::updated, "2023-11-02"}})
        << dateNote;
    QTest::newRow("a German date") << "address_lines.csv" << ',' << "UTF-8" << 1
        << fields({{Field::name, "Ola Lind"}, {Field::updated, "2022-12-31"}}) << dateNote;
    QTest::newRow("a date that is none: the day of the import") << "address_lines.csv" << ',' << "UTF-8" << 2
        << fields({{Field::name, "Per Ek"}, {Field::updated, QDate::currentDate().toString(Qt::ISODate)}}) << dateNote;
    // Index 1 checks the second data row. The file is neither comma separated nor UTF-8, so both
    // detections are tested.
    QTest::newRow("Windows-1252, semicolons") << "excel_1252.csv" << ';' << "WINDOWS-1252" << 1
        << fields({{Field::name, "Renée Français"}, {Field::ad1, "Rue de l'Église 3"}, {Field::city, "Besançon"},
                   {Field::zip, "25000"}, {Field::homeNo, "0381 456"},
                   {Field::addlInfo, "Größe ändern, naïve Bücher\nCountry: FR"}})
        << QStringList();
}

void TestCsv::readsCases()
{
    QFETCH(QString, file);
    QFETCH(char, separator);
    QFETCH(QString, encoding);
    QFETCH(int, index);
    QFETCH(Fields, expected);
    QFETCH(QStringList, notes);

    // readCsvTable throws FileError only for an unclosed quote. None of these files has one, so a
    // throw fails the test.
    const interop::CsvTable table = interop::readCsvTable(dataFile(file));
    QCOMPARE(table.separator, separator);
    QCOMPARE(table.encoding, encoding);
    const interop::Imported read = interop::applyMapping(table, interop::guessMapping(table.header));
    // Every data row gives one contact, including a row whose date was left out.
    QCOMPARE(read.contacts.size(), table.rows.size());
    const Contact &c = read.contacts[size_t(index)];
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(c.text(Field(it.key())), it.value());
    QCOMPARE(read.notes, notes);
}

void TestCsv::changedMappingIsApplied()
{
    const interop::CsvTable table = interop::readCsvTable(dataFile("outlook.csv"));
    interop::CsvMapping mapping = interop::guessMapping(table.header);
    // The mapping holds one ColumnRole per header entry, at the same index, so a column is found
    // by its header's position.
    const qsizetype company = table.header.indexOf("Company"), birthday = table.header.indexOf("Birthday");
    QCOMPARE(mapping.columns[size_t(company)].role, interop::Role::extra);
    // Company becomes the name column; the test expects its text as the contact's name.
    mapping.columns[size_t(company)] = {interop::Role::name, {}, {}};
    // A default ColumnRole is Role::ignore. Birthday is then neither read into the additional
    // information nor left silent: it is named among the columns not imported.
    mapping.columns[size_t(birthday)] = {};
    const interop::Imported read = interop::applyMapping(table, mapping);
    QCOMPARE(read.contacts[0].text(Field::name), "Smith, Jones & Co");
    QVERIFY(!read.contacts[0].text(Field::addlInfo).contains("Birthday"));
    QVERIFY(read.notes.contains("Columns not imported: Birthday"));
}

// The country code box holds the phones' calling code; a country goes into
// the additional information.
void TestCsv::countryColumns_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("info");
    // One phone starts with +34 and the other with 0034. Both count as one calling code, and the
    // box gets the + form.
    QTest::newRow("a Country column, phones sharing +34")
        << QByteArray("Name,Country,Home Phone,Mobile\r\nAna,Spain,+34 91 123 45 67,0034 600 123 456\r\n") << "+34"
        << "Country: Spain";
    QTest::newRow("a Country column, phones without a calling code")
        << QByteArray("Name,Country,Home Phone\r\nAna,Spain,91 123 45 67\r\n") << "" << "Country: Spain";
    // A calling code found in this column is kept as written, 0034, not turned into +34.
    QTest::newRow("Country Code holding a calling code")
        << QByteArray("Name,Country Code,Home Phone\r\nBo,0034,91 123 45 67\r\n") << "0034" << "";
    // A value that is no calling code is taken as a country. The box stays empty and the country
    // goes to the additional information.
    QTest::newRow("Country Code holding a country")
        << QByteArray("Name,Country Code,Home Phone\r\nCy,DE,030 1234567\r\n") << "" << "Country: DE";
    QTest::newRow("our own column")
        << QByteArray("Name,Phone Country Code,Mobile\r\nDi,+353,087 123 4567\r\n") << "+353" << "";
}

void TestCsv::countryColumns()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, box);
    QFETCH(QString, info);
    const interop::CsvTable table = interop::readCsvTable(csv);
    const interop::Imported read = interop::applyMapping(table, interop::guessMapping(table.header));
    QCOMPARE(read.contacts.size(), size_t(1));
    QCOMPARE(read.contacts[0].text(Field::countryCode), box);
    QCOMPARE(read.contacts[0].text(Field::addlInfo), info);
    // Every column in these tables has a role, so applyMapping must give no note.
    QVERIFY2(read.notes.isEmpty(), qPrintable(read.notes.join('\n')));
}

// A date is kept as yyyy-MM-dd when it names a day of the calendar in one
// of the forms address books write; otherwise the contact is dated by the
// day of the import and the date told as left out.
void TestCsv::datesAreReadOnlyWhenTheyAreDays_data()
{
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<QString>("stored"); // empty for the day of the import
    QTest::newRow("ISO") << QByteArray("2021-03-04") << "2021-03-04";
    // A leading space and a time part are accepted; only the day is kept.
    QTest::newRow("ISO with a time") << QByteArray(" 2021-03-04T10:00:00Z") << "2021-03-04";
    QTest::newRow("a leap day") << QByteArray("2024-02-29") << "2024-02-29";
    QTest::newRow("no leap day that year") << QByteArray("2023-02-29") << "";
    QTest::newRow("month 13") << QByteArray("2023-13-01") << "";
    QTest::newRow("year 0") << QByteArray("0000-01-01") << "";
    // Digits from another script are refused even where the rest of the date is well formed.
    QTest::newRow("digits beyond ASCII") << QByteArray("2021-03-0\xd9\xa4") << "";
    // A date with slashes is read month first: 3/4/2021 becomes 2021-03-04.
    QTest::newRow("US order") << QByteArray("3/4/2021") << "2021-03-04";
    // Eight digits alone are read as year, month and day.
    QTest::newRow("digits alone") << QByteArray("20210304") << "2021-03-04";
}

void TestCsv::datesAreReadOnlyWhenTheyAreDays()
{
    QFETCH(QByteArray, date);
    QFETCH(QString, stored);
    // The Last Updated header must be guessed as the updated role, or no date would be read.
    const interop::CsvTable table = interop::readCsvTable("Name,Last Updated\r\nAna," + date + "\r\n");
    const interop::Imported read = interop::applyMapping(table, interop::guessMapping(table.header));
    QCOMPARE(read.contacts.size(), size_t(1));
    QCOMPARE(read.contacts[0].text(Field::updated), stored.isEmpty() ? QDate::currentDate().toString(Qt::ISODate) : stored);
    // A refused date gives exactly one note; a date that is read gives none.
    QCOMPARE(read.notes.size(), qsizetype(stored.isEmpty() ? 1 : 0));
}

void TestCsv::roundTrip_data()
{
    QTest::addColumn<char>("separator");
    QTest::newRow("comma") << ',';
    QTest::newRow("semicolon") << ';';
    QTest::newRow("tab") << '\t';
}

void TestCsv::roundTrip()
{
    QFETCH(char, separator);
    // A fixed seed makes the 300 random contacts the same on every run, so a failure can be
    // repeated.
    std::vector<Contact> contacts = randomContacts(300, 5);
    for (Contact &c : contacts)
        c[Field::countryCode] = QStringLiteral("+34"); // other text in it is read as a country: see countryColumns
    const QByteArray bytes = interop::writeCsv(contacts, separator);
    // The output starts with the byte order mark, and even the header cells are quoted.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF" "\"Name\""));
    // Zip followed directly by Phone Country Code shows that the columns are written in
    // store::Field order, the order of kFieldFormats.
    QVERIFY(bytes.contains("\"Zip\"" + QByteArray(1, separator) + "\"Phone Country Code\""));
    const interop::CsvTable table = interop::readCsvTable(bytes);
    QCOMPARE(table.separator, separator);
    const interop::Imported read = interop::applyMapping(table, interop::guessMapping(table.header));
    // Every header written must map back and every date written must read back; otherwise a note
    // would appear here.
    QVERIFY2(read.notes.isEmpty(), qPrintable(read.notes.join('\n')));
    QCOMPARE(read.contacts.size(), contacts.size());
    for (size_t i = 0; i < contacts.size(); ++i)
        for (int f = 0; f < store::kFieldCount; ++f)
            QCOMPARE(read.contacts[i].text(Field(f)), contacts[i].text(Field(f)));
}

void TestCsv::formulasAreWrittenAsText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("cell"); // as written
    // Every cell is quoted. An apostrophe is put in front only when a spreadsheet would run the
    // value as a formula.
    QTest::newRow("a command") << "=cmd|' /C calc'!A0" << QByteArray("\"'=cmd|' /C calc'!A0\"");
    QTest::newRow("a function") << "@SUM(1+1)*cmd|' /C calc'!A0" << QByteArray("\"'@SUM(1+1)*cmd|' /C calc'!A0\"");
    QTest::newRow("plus before a formula") << "+1+cmd|x!A0" << QByteArray("\"'+1+cmd|x!A0\"");
    QTest::newRow("minus before a formula") << "-2+3+cmd|x!A0" << QByteArray("\"'-2+3+cmd|x!A0\"");
    // A leading + or - is kept as it is when the rest reads as a phone number or a plain number.
    QTest::newRow("a phone number stays") << "+49 (0)30 1234-5" << QByteArray("\"+49 (0)30 1234-5\"");
    QTest::newRow("a negative number stays") << "-5" << QByteArray("\"-5\"");
    // An apostrophe already before a formula gets a second one. The reader removes one, which
    // gives back the value as it was.
    QTest::newRow("an apostrophe before a formula") << "'=x" << QByteArray("\"''=x\"");
    // Text after an apostrophe runs no formula, so nothing is added. The reader also leaves this
    // apostrophe in place, since 'tis must come back unchanged.
    QTest::newRow("an apostrophe before text stays") << "'tis" << QByteArray("\"'tis\"");
}

void TestCsv::formulasAreWrittenAsText()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, cell);
    Contact c;
    c[Field::name] = QStringLiteral("Ann");
    // The same value goes into a phone and into the note, so the value must come back unchanged
    // through both fields.
    c[Field::addlInfo] = value;
    c[Field::homeNo] = value;
    const QByteArray bytes = interop::writeCsv({c});
    // In field order the home phone follows the country code, which is empty here. Its cell
    // therefore follows an empty quoted cell and is followed by a comma.
    QVERIFY2(bytes.contains("\"\"," + cell + ","), bytes.constData()); // the home phone after empty cells
    const interop::CsvTable table = interop::readCsvTable(bytes);
    const interop::Imported read = interop::applyMapping(table, interop::guessMapping(table.header));
    // The apostrophe added on writing must be gone after reading.
    QCOMPARE(read.contacts.at(0).text(Field::homeNo), value);
    QCOMPARE(read.contacts.at(0).text(Field::addlInfo), value);
}

QTEST_GUILESS_MAIN(TestCsv)
#include "test_csv.moc"
