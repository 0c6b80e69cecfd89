/*
 * Tests the vCard reader and writer in interop. Each check either reads bytes through readVCards
 * and compares the contacts and notes it returns, or writes contacts through writeVCards and
 * inspects the output lines, or does both in a round trip. Other checks cover the line-level
 * helpers: readVCardLines, parts, writtenParts, withParts, inVersion and eachSearchedValue. One
 * check hands an export to Python's vobject in a child process. QtTest runs each _data function
 * before its slot, and the QFETCH calls in the slot must name the columns with the types that
 * _data added.
 */
#include "interop/vcard.h"
#include "fixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using store::Contact;
using store::Field;

namespace {

// Joins the text of every field, empty ones included, with '|', so a value that lands in the wrong
// field changes the string and one QCOMPARE shows the whole contact.
QString describe(const Contact &c)
{
    QStringList parts;
    // Field(f) turns each index below kFieldCount into the matching field.
    for (int f = 0; f < store::kFieldCount; ++f)
        parts << c.text(Field(f));
    return parts.join(QLatin1Char('|'));
}

} // namespace

// QtTest runs every private slot as a test, and each slot named X_data supplies the rows for X.
class TestVCard : public QObject {
    Q_OBJECT
private slots:
    void readsCases_data();
    void readsCases();
    void foldsEscapesAndMarksEveryCard();
    void aParameterOfNoCharsetIsKeptInUtf8();
    void writesEachFieldsLine_data();
    void writesEachFieldsLine();
    void phoneTypesAreReadWordByWord_data();
    void phoneTypesAreReadWordByWord();
    void countryCodeIsThePhones_data();
    void countryCodeIsThePhones();
    void countryCodeIsWrittenAsNoCountry();
    void roundTrip_data();
    void roundTrip();
    void otherReaderReadsExport_data();
    void otherReaderReadsExport();
    void structuredValuesSplitWhereNoBackslashEscapes_data();
    void structuredValuesSplitWhereNoBackslashEscapes();
    void aSearchFindsACardByItsValues();
    void aCardGoesIntoAnotherVersion_data();
    void aCardGoesIntoAnotherVersion();
    void everyLineEndReadsAlike_data();
    void everyLineEndReadsAlike();
};

void TestVCard::readsCases_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    // Fields maps a field's index to its expected text; fields left out of a row are still checked
    // for null versus empty in readsCases, just not for their text.
    QTest::addColumn<Fields>("expected");
    QTest::addColumn<QStringList>("notes"); // each must be part of some note

    // Each row gives the file, the number of contacts read from it, the index of the one checked,
    // its expected fields and note fragments; a row with no fragments demands that the read gives
    // no notes at all.
    QTest::newRow("folded, fold inside a character") << "folded.vcf" << 1 << 0
        << fields({{Field::name, "Renée Dubois"}, {Field::addlInfo, "first part and the second"}}) << QStringList();
    QTest::newRow("bare LF, byte order mark, lower case") << "bare_lf.vcf" << 1 << 0
        << fields({{Field::name, "Ola Nordmann"}, {Field::mobile, "+47 123"}, {Field::email, "ola@example.no"}})
        << QStringList();
    QTest::newRow("escapes") << "escapes.vcf" << 1 << 0
        << fields({{Field::name, "Smith, John"},
                   {Field::ad1, "12 Main St, Apt 4"}, {Field::city, "Springfield"}, {Field::state, "IL"},
                   {Field::zip, "62701"}, {Field::addlInfo, "a,b;c\nline two\nthree \\ end\nCountry: US"}})
        << QStringList();
    // In this row a \r\n stays inside the first note entry, while the fax line is added after a
    // plain \n.
    QTest::newRow("2.1 quoted-printable, charset, bare types") << "v21_qp.vcf" << 1 << 0
        << fields({{Field::name, "Jörg Müller"}, {Field::workNo, "030 111"}, {Field::homeNo, "030 222"},
                   {Field::mobile, "0170 333"},
                   {Field::addlInfo, "Zeile eins\r\nZeile zwei mit einem sehr langen Text, der weiter geht ä\nPhone (fax): 030 444"}})
        << QStringList();
    QTest::newRow("3.0 type lists, repeated TYPE, PREF, groups") << "v30_types.vcf" << 1 << 0
        << fields({{Field::name, "Ann Lee"}, {Field::homeNo, "111"}, {Field::workNo, "222"}, {Field::mobile, "333"},
                   {Field::email, "ann@example.com"}, {Field::url, "https://ann.example"},
                   {Field::addlInfo, "E-mail: other@example.com"}})
        << QStringList();
    // A property with no field is kept in the card but still reported in a note.
    QTest::newRow("4.0 quoted types, tel: URIs, PREF, CC") << "v40.vcf" << 1 << 0
        << fields({{Field::name, "Jürgen Groß"}, {Field::homeNo, "+49-30-555"}, {Field::mobile, "+49-170-1"},
                   {Field::ad1, "Hauptstr. 5"}, {Field::city, "Berlin"}, {Field::zip, "10115"},
                   {Field::addlInfo, "Country: Germany, DE\nPhone (cell): +49-170-2"}})
        << QStringList{"Line 1: X-NOTE is kept in the contact's card, not in a field"};
    // Both photo rows read the same two-card file; each names the note for its own card's photo
    // line, 1 or 8.
    QTest::newRow("photo in 3.0 kept in the card") << "photo.vcf" << 2 << 0
        << fields({{Field::name, "Pic One"}, {Field::email, "pic1@example.com"}}) << QStringList{"Line 1: the photo is kept in the contact's card, not in a field"};
    QTest::newRow("2.1 photo lines without folding skipped") << "photo.vcf" << 2 << 1
        << fields({{Field::name, "Pic Two"}, {Field::mobile, "555"}}) << QStringList{"Line 8: the photo is kept in the contact's card, not in a field"};
    QTest::newRow("N without FN") << "names.vcf" << 3 << 0 << fields({{Field::name, "Dr. Jane Q Doe"}}) << QStringList();
    QTest::newRow("FN without N or UID") << "names.vcf" << 3 << 1 << fields({{Field::name, "Only Formatted"}}) << QStringList();
    // An organization alone becomes the name and also appears in the additional information.
    QTest::newRow("only an organization") << "names.vcf" << 3 << 2
        << fields({{Field::name, "Acme Ltd, Sales"}, {Field::addlInfo, "Organization: Acme Ltd, Sales"}}) << QStringList();
    // A second address, phone of the same kind or e-mail has no column, so it goes into the
    // additional information under a label.
    QTest::newRow("what has no column goes into the additional information") << "overflow.vcf" << 1 << 0
        << fields({{Field::ad1, "1 Home Rd"}, {Field::city, "Hometown"}, {Field::zip, "111"}, {Field::homeNo, "1"},
                   {Field::workNo, "2"}, {Field::mobile, "3"}, {Field::email, "max@example.com"},
                   {Field::addlInfo, "Address (work): 2 Work Rd, Worktown, 222\nPhone (cell): 4\n"
                                     "E-mail: second@example.com\nBirthday: 1980-02-03\nOrganization: Acme"}})
        << QStringList();
    QTest::newRow("related names, dates and IM handles, labelled by their group") << "related.vcf" << 2 << 0
        << fields({{Field::name, "Kim Park"},
                   {Field::addlInfo, "Related (spouse): Lee Park\nRelated (Best friend): Sam Roe\nAnniversary: 2004-06-12\n"
                                     "Date (First met): 2010-01-02\nRelated: Ungrouped Name\nAnniversary: 2005-07-13\n"
                                     "IM: aim:kimaim\nIM (home): xmpp:kim@jabber.example\nIM: skype:kim.park\n"
                                     "IM: icq:123456\nIM: msnim:kim@msn.example\nIM: ymsgr:kimyahoo\nIM: gg:654321"}})
        << QStringList();
    QTest::newRow("4.0 RELATED, ANNIVERSARY and IMPP") << "related.vcf" << 2 << 1
        << fields({{Field::name, "Jo Lind"},
                   {Field::addlInfo, "Related (friend): urn:uuid:f81d4fae-7dec-11d0-a765-00a0c91e6bf6\n"
                                     "Related (spouse): Per Lind\nAnniversary: 20040612\nIM: xmpp:jo@example.com"}})
        << QStringList();
    QTest::newRow("long values kept whole") << "long.vcf" << 1 << 0
        << fields({{Field::email, QString(60, 'x') + "@example.com"}, {Field::workNo, "+46 8 555 012 34"},
                   {Field::mobile, "+81-90-1234-5678"},
                   {Field::addlInfo, QString(240, 'n') + "\nCountry: Deutschland\nBirthday: 1990-01-01"}})
        << QStringList();
    QTest::newRow("a line without a colon left out, its card kept") << "misreads.vcf" << 3 << 0
        << fields({{Field::name, "Eva Berg"}, {Field::workNo, "+46 8 1"}, {Field::mobile, "+46 70 2"},
                   {Field::email, "first@example.com"},
                   {Field::addlInfo, "E-mail: also-first@example.com\nE-mail: second@example.com\nE-mail: plain@example.com"}})
        << QStringList{"Line 6: this line is no property (it has no colon), so it was left out: a line without a colon"};
    QTest::newRow("an address given as a LABEL alone") << "misreads.vcf" << 3 << 1
        << fields({{Field::ad1, "12 Harbour Rd"}, {Field::ad2, "Flat 3, Portsmouth"}}) << QStringList{"Line 6"};
    QTest::newRow("an address given as a LABEL parameter alone") << "misreads.vcf" << 3 << 2
        << fields({{Field::ad1, "5 Mill Lane"}, {Field::ad2, "Leeds"}}) << QStringList{"Line 6"};
    // Only the third of the three contacts is checked; the two notes report a line that was left
    // out and a card skipped for its missing END line.
    QTest::newRow("damaged cards skipped, the others kept") << "malformed.vcf" << 3 << 2
        << fields({{Field::name, "After"}, {Field::updated, "2021-06-07"}})
        << QStringList{"Line 8: this line is no property", "Line 11: the card that starts there was skipped: it has no END line"};
}

void TestVCard::readsCases()
{
    QFETCH(QString, file);
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(Fields, expected);
    QFETCH(QStringList, notes);

    const interop::Imported read = interop::readVCards(dataFile(file));
    QCOMPARE(int(read.contacts.size()), count);
    // QCOMPARE returns from the slot when it fails, so this index is only used once the count
    // above has matched.
    const Contact &c = read.contacts[size_t(index)];
    for (int f = 0; f < store::kFieldCount; ++f) {
        // A field is null exactly when its text is empty, so reading never stores an empty string
        // as a value.
        QCOMPARE(c.values[size_t(f)].has_value(), !c.text(Field(f)).isEmpty()); // Null where the card says nothing
        if (expected.contains(f))
            QCOMPARE(c.text(Field(f)), expected[f]);
    }
    // A fragment passes if any note contains it; on failure the message lists every note.
    for (const QString &note : notes)
        QVERIFY2(std::any_of(read.notes.begin(), read.notes.end(), [&](const QString &n) { return n.contains(note); }),
                 qPrintable(note + " not in:\n" + read.notes.join('\n')));
    if (notes.isEmpty())
        QVERIFY2(read.notes.isEmpty(), qPrintable(read.notes.join('\n')));
}

// Writes, for both 3.0 and 4.0, a contact whose note needs folding and escaping, then unfolds the
// output to find each expected property.
void TestVCard::foldsEscapesAndMarksEveryCard()
{
    Contact c;
    c[Field::name] = QStringLiteral("Zoë d'Arc");
    // 60 × é is 120 UTF-8 bytes and 40 CJK characters are 120 more, so the note must fold across
    // multi-byte characters; the middle holds a comma, semicolon, backslash and newline to escape.
    c[Field::addlInfo] = QString(60, QChar(0x00e9)) + QStringLiteral("a,b;c\\d\ne") + QString(40, QChar(0x4e2d));
    c[Field::updated] = QStringLiteral("2023-04-05");
    for (auto version : {interop::VCardVersion::v3, interop::VCardVersion::v4}) {
        const QByteArray out = interop::writeVCards({c}, version);
        QVERIFY(out.endsWith("END:VCARD\r\n"));
        // Every line ends in CR LF and no blank line appears between lines.
        QVERIFY(!out.contains("\r\n\r\n"));
        QByteArray unfolded;
        // Splitting on '\n' leaves an empty piece after the last CR LF, which is skipped.
        for (const QByteArray &line : out.split('\n')) {
            if (line.isEmpty())
                continue;
            QVERIFY(line.endsWith('\r'));
            // The size minus the trailing '\r' is the line's octet count, at most 75.
            QVERIFY2(line.size() - 1 <= 75, line.constData());
            // Decoding and re-encoding gives back the same bytes only if no fold split a
            // multi-byte character.
            QVERIFY(QString::fromUtf8(line).toUtf8() == line); // no character split by a fold
            // A continuation line loses its leading space and its CR and joins the previous one;
            // any other line starts a new logical line prefixed with "\n", so "NOTE:ab\r" then "
            // cd\r" gives "\nNOTE:abcd", and searches for "\nNAME:" match only at a line's start.
            unfolded += line.startsWith(' ') ? line.mid(1, line.size() - 2) : "\n" + line.chopped(1);
        }
        // Comma, semicolon and backslash are escaped with a backslash, and the newline becomes \n.
        QVERIFY(unfolded.contains("\nNOTE:" + QString(60, QChar(0x00e9)).toUtf8() + "a\\,b\\;c\\\\d\\ne"));
        QVERIFY(unfolded.contains("\nFN:Zoë d'Arc"));
        // The last word of the name is the family name and the rest is the given name, followed by
        // three empty parts.
        QVERIFY(unfolded.contains("\nN:d'Arc;Zoë;;;"));
        QVERIFY(unfolded.contains("\nUID:urn:uuid:"));
        // The updated date is written as midnight UTC, in the basic form for 4.0 and the extended
        // form for 3.0.
        QVERIFY(unfolded.contains(version == interop::VCardVersion::v4 ? "\nREV:20230405T000000Z" : "\nREV:2023-04-05T00:00:00Z"));
    }
}

// A line in a named charset is kept in UTF-8, also where a parameter holds
// bytes of no charset at all.
void TestVCard::aParameterOfNoCharsetIsKeptInUtf8()
{
    // The parameter holds 120 bytes of 0x98, which cannot start a UTF-8 sequence, while the line
    // names UTF-8 as its charset.
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;X-A=-" + QByteArray(120, '\x98') +
                            ":Lee;Ann\r\nEND:VCARD\r\n";
    const interop::Imported read = interop::readVCards(card);
    QCOMPARE(read.cards.size(), size_t(1));
    // The raw card bytes equal their UTF-8 round trip only if they are valid UTF-8.
    QCOMPARE(QString::fromUtf8(read.cards[0]).toUtf8(), read.cards[0]); // kept in UTF-8
}

// Each field on the line other programs look for it on, typed as each version types it.
void TestVCard::writesEachFieldsLine_data()
{
    QTest::addColumn<interop::VCardVersion>("version");
    QTest::addColumn<QByteArrayList>("lines");
    // 3.0 writes types in upper case and EMAIL;TYPE=INTERNET, 4.0 in lower case with no e-mail
    // type; ADR puts ad2 before ad1 as its extended and street parts and leaves the country empty
    // in both.
    QTest::newRow("3.0") << interop::VCardVersion::v3
                         << QByteArrayList{"ADR:;Flat 2;1 Main St;Oslo;Viken;0150;", "TEL;TYPE=HOME,VOICE:11",
                                           "TEL;TYPE=WORK,VOICE:22", "TEL;TYPE=CELL:33",
                                           "EMAIL;TYPE=INTERNET:a@example.com", "URL:www.example.com", "NOTE:n"};
    QTest::newRow("4.0") << interop::VCardVersion::v4
                         << QByteArrayList{"ADR:;Flat 2;1 Main St;Oslo;Viken;0150;", "TEL;TYPE=home,voice:11",
                                           "TEL;TYPE=work,voice:22", "TEL;TYPE=cell:33", "EMAIL:a@example.com",
                                           "URL:www.example.com", "NOTE:n"};
}

void TestVCard::writesEachFieldsLine()
{
    QFETCH(interop::VCardVersion, version);
    QFETCH(QByteArrayList, lines);
    // An immediately called lambda fills the contact so that it can be const.
    const Contact c = [] {
        Contact c;
        const std::pair<Field, const char *> values[] = {
            {Field::name, "Ann"},       {Field::ad1, "1 Main St"},     {Field::ad2, "Flat 2"},
            {Field::city, "Oslo"},      {Field::state, "Viken"},       {Field::zip, "0150"},
            {Field::countryCode, "+47"}, {Field::homeNo, "11"},         {Field::workNo, "22"},
            {Field::mobile, "33"},      {Field::email, "a@example.com"}, {Field::url, "www.example.com"},
            {Field::addlInfo, "n"},     {Field::updated, "2023-04-05"}};
        for (const auto &[field, value] : values)
            c[field] = QString::fromUtf8(value);
        return c;
    }();
    const QByteArrayList written = interop::writeVCards({c}, version).split('\n');
    qsizetype at = 0; // in the order given
    for (const QByteArray &line : lines) {
        // The search only moves forward, so the lines must appear in the order listed; each is
        // compared with the '\r' left after splitting on '\n'.
        while (at < written.size() && written[at] != line + '\r')
            ++at;
        QVERIFY2(at < written.size(), line.constData());
    }
    QVERIFY(!written.join().contains("+47")); // the calling code has no line
}

// A phone's types are words of the letters a to z, in any case: a word
// that names a field's kind puts it there, a fax or a car phone goes to the
// additional information, and what a phone can do (video) is no kind.
void TestVCard::phoneTypesAreReadWordByWord_data()
{
    // Each row is the parameter text placed after TEL; on a 3.0 card with only a name.
    QTest::addColumn<QByteArray>("types");
    QTest::addColumn<Field>("field"); // where the phone went; the additional information for none
    QTest::addColumn<QString>("info");
    QTest::newRow("cell and video") << QByteArray("TYPE=CELL,VIDEO") << Field::mobile << "";
    QTest::newRow("quoted list, mixed case") << QByteArray("TYPE=\"Video,Mobile\"") << Field::mobile << "";
    QTest::newRow("business") << QByteArray("TYPE=business") << Field::workNo << "";
    QTest::newRow("a car phone") << QByteArray("TYPE=CAR") << Field::addlInfo << "Phone (car): 555 01";
    QTest::newRow("work fax") << QByteArray("TYPE=WORK;TYPE=FAX") << Field::addlInfo << "Phone (fax): 555 01";
    // "X-VCARD" splits into the words X and VCARD, and neither names a kind, so no car phone is
    // seen and the phone goes to the home number.
    QTest::newRow("x-vcard holds no car") << QByteArray("TYPE=X-VCARD") << Field::homeNo << "";
    // The ö ends a word, so Home is still found as a word of its own.
    QTest::newRow("words past other letters") << QByteArray("TYPE=Töne-Home") << Field::homeNo << "";
}

void TestVCard::phoneTypesAreReadWordByWord()
{
    QFETCH(QByteArray, types);
    QFETCH(Field, field);
    QFETCH(QString, info);
    // The parameters go between "TEL;" and the value "555 01".
    const interop::Imported read = interop::readVCards("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Lee\r\nTEL;" + types +
                                                       ":555 01\r\nEND:VCARD\r\n");
    QCOMPARE(read.contacts.size(), size_t(1));
    // The additional information is empty whenever the phone found a field of its own.
    QCOMPARE(read.contacts[0].text(Field::addlInfo), info);
    if (field != Field::addlInfo)
        QCOMPARE(read.contacts[0].text(field), QString("555 01"));
}

// The country code box holds the phones' calling code: the one every phone
// is typed with. The address's country goes into the additional information.
void TestVCard::countryCodeIsThePhones_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("info");
    const QByteArray berlin = "ADR:;;Hauptstr. 5;Berlin;;10115;Germany\r\n";
    // A calling code written as +49 and as 0049 counts as the same, so both phones share it.
    QTest::newRow("phones sharing +49, as + and as 00")
        << "TEL;TYPE=HOME:+49 30 1234567\r\nTEL;TYPE=CELL:0049-170-1234567\r\n" + berlin << "+49" << "Country: Germany";
    // When the phones disagree, or one has no calling code, the box stays empty.
    QTest::newRow("phones of two countries")
        << "TEL;TYPE=HOME:+49 30 1234567\r\nTEL;TYPE=CELL:+33 6 12 34 56 78\r\n" + berlin << "" << "Country: Germany";
    QTest::newRow("one phone without a calling code")
        << "TEL;TYPE=HOME:+49 30 1234567\r\nTEL;TYPE=CELL:0170 1234567\r\n" + berlin << "" << "Country: Germany";
    QTest::newRow("no phone") << berlin << "" << "Country: Germany";
    // With no blank after it, the code can only be told apart by its length: here three digits,
    // +420.
    QTest::newRow("a code of three digits, no blanks") << QByteArray("TEL:+420601123456\r\n") << "+420" << "";
    QTest::newRow("a code of one digit") << QByteArray("TEL:+1 212 555 0100\r\n") << "+1" << "";
    QTest::newRow("a fax counts as a phone")
        << QByteArray("TEL;TYPE=WORK:+34 91 123 45 67\r\nTEL;TYPE=FAX:+34 91 123 45 68\r\n") << "+34"
        << "Phone (fax): +34 91 123 45 68";
    // A 4.0 CC parameter gives the country as letters, and it goes into the additional
    // information.
    QTest::newRow("4.0 country as letters")
        << QByteArray("TEL:+34 91 123 45 67\r\nADR;CC=ES:;;Calle 1;Madrid;;28001;\r\n") << "+34" << "Country: ES";
}

void TestVCard::countryCodeIsThePhones()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, box);
    QFETCH(QString, info);
    // Each row's lines must end in CR LF, since they go directly before END:VCARD.
    const interop::Imported read = interop::readVCards("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Lee\r\n" + lines + "END:VCARD\r\n");
    QCOMPARE(read.contacts.size(), size_t(1));
    QCOMPARE(read.contacts[0].text(Field::countryCode), box);
    QCOMPARE(read.contacts[0].text(Field::addlInfo), info);
}

// The country code is never written: the address gets an empty country and "+34" appears nowhere,
// in both versions.
void TestVCard::countryCodeIsWrittenAsNoCountry()
{
    Contact c;
    c[Field::name] = QStringLiteral("Ana Ruiz");
    c[Field::city] = QStringLiteral("Madrid");
    c[Field::countryCode] = QStringLiteral("+34");
    c[Field::homeNo] = QStringLiteral("91 123 45 67");
    for (const auto version : {interop::VCardVersion::v3, interop::VCardVersion::v4}) {
        const QByteArray card = interop::writeVCards({c}, version);
        // Of the seven ADR parts only the fourth, the city, is filled.
        QVERIFY2(card.contains("\r\nADR:;;;Madrid;;;\r\n"), card.constData());
        QVERIFY2(!card.contains("+34"), card.constData());
    }
}

void TestVCard::roundTrip_data()
{
    QTest::addColumn<interop::VCardVersion>("version");
    QTest::newRow("3.0") << interop::VCardVersion::v3;
    QTest::newRow("4.0") << interop::VCardVersion::v4;
}

void TestVCard::roundTrip()
{
    QFETCH(interop::VCardVersion, version);
    // 300 generated contacts are written in the row's version, read back and compared field by
    // field, in order.
    std::vector<Contact> contacts = randomContacts(300, 7);
    for (Contact &c : contacts)
        c[Field::countryCode] = QString(); // no part of a vCard: see countryCodeIsThePhones
    const interop::Imported read = interop::readVCards(interop::writeVCards(contacts, version));
    // A clean export must read back without a single note.
    QVERIFY2(read.notes.isEmpty(), qPrintable(read.notes.join('\n')));
    QCOMPARE(read.contacts.size(), contacts.size());
    for (size_t i = 0; i < contacts.size(); ++i)
        QCOMPARE(describe(read.contacts[i]), describe(contacts[i]));
}

// Uses the same two version rows as roundTrip.
void TestVCard::otherReaderReadsExport_data() { roundTrip_data(); }

// Another vCard reader, Python's vobject, reads every card and field back.
void TestVCard::otherReaderReadsExport()
{
    QFETCH(interop::VCardVersion, version);
    // Debian's python3-vobject goes with Debian's own interpreter.
    const QString python3 = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                              : QStringLiteral("python3");
    QProcess probe;
    // The test is skipped if Python does not finish within waitForFinished's default wait or
    // cannot import vobject.
    probe.start(python3, {QStringLiteral("-c"), QStringLiteral("import vobject")});
    if (!probe.waitForFinished() || probe.exitCode() != 0)
        QSKIP("python3-vobject is not installed");

    // The temporary directory and the export inside it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.vcf"));
    const std::vector<Contact> contacts = randomContacts(100, 11);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(interop::writeVCards(contacts, version));
    file.close();

    // The script takes the first value of each property and sorts phones by whether home, work or
    // cell appears in their joined lower-case types, a later phone of a kind replacing an earlier
    // one; address parts are listed as street, extended, city, region, code and country to match
    // the parts array below.
    const char *script = R"(
import json, sys, vobject
out = []
for card in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()):
    c = card.contents
    one = lambda key: c[key][0].value if key in c else ''
    tel = {}
    for t in c.get('tel', []):
        types = [v.lower() for v in t.params.get('TYPE', [])]
        for kind in ('home', 'work', 'cell'):
            if kind in ','.join(types):
                tel[kind] = t.value
    adr = c['adr'][0].value if 'adr' in c else None
    out.append({'name': one('fn'), 'uid': one('uid'), 'rev': one('rev'), 'note': one('note'),
                'email': one('email'), 'url': one('url'), 'tel': tel,
                'adr': [adr.street, adr.extended, adr.city, adr.region, adr.code, adr.country] if adr else None})
print(json.dumps(out))
)";
    QProcess python;
    python.start(python3, {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // Allows the child process up to 60 seconds.
    QVERIFY(python.waitForFinished(60000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    const QJsonArray cards = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    QCOMPARE(size_t(cards.size()), contacts.size());
    for (size_t i = 0; i < contacts.size(); ++i) {
        const Contact &c = contacts[i];
        const QJsonObject card = cards[qsizetype(i)].toObject();
        QCOMPARE(card["name"].toString(), c.text(Field::name));
        QVERIFY(card["uid"].toString().startsWith("urn:uuid:"));
        // With dashes removed, the prefix test accepts both the 4.0 and 3.0 REV forms:
        // "2023-04-05" becomes "20230405", which starts "20230405T000000Z" and also
        // "2023-04-05T00:00:00Z" once its dashes are dropped.
        QVERIFY(card["rev"].toString().remove('-').startsWith(c.text(Field::updated).remove('-')));
        QCOMPARE(card["note"].toString(), c.text(Field::addlInfo));
        QCOMPARE(card["email"].toString(), c.text(Field::email));
        QCOMPARE(card["url"].toString(), c.text(Field::url));
        const QJsonObject tel = card["tel"].toObject();
        QCOMPARE(tel["home"].toString(), c.text(Field::homeNo));
        QCOMPARE(tel["work"].toString(), c.text(Field::workNo));
        QCOMPARE(tel["cell"].toString(), c.text(Field::mobile));
        const QJsonArray adr = card["adr"].toArray();
        const Field parts[] = {Field::ad1, Field::ad2, Field::city, Field::state, Field::zip};
        for (int p = 0; p < 5; ++p)
            QCOMPARE(adr[p].toString(), c.text(parts[p]));
        QCOMPARE(adr[5].toString(), QString()); // the country code is the phones'
    }
}

void TestVCard::structuredValuesSplitWhereNoBackslashEscapes_data()
{
    // Each row gives the raw structured value, its parts once unescaped, and the parts as written,
    // still escaped.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QByteArrayList>("written");
    QTest::newRow("plain") << QByteArray(";;1 Main St;Town") << QStringList{"", "", "1 Main St", "Town"}
                           << QByteArrayList{"", "", "1 Main St", "Town"};
    QTest::newRow("escaped separator") << QByteArray("a\\;b;c") << QStringList{"a;b", "c"}
                                       << QByteArrayList{"a\\;b", "c"};
    // The C++ text is the bytes a\\;b: an escaped backslash, after which the semicolon still
    // separates, so the first part is a\.
    QTest::newRow("escaped backslash before a separator") << QByteArray("a\\\\;b") << QStringList{"a\\", "b"}
                                                          << QByteArrayList{"a\\\\", "b"};
    // A backslash with nothing after it is kept as it is.
    QTest::newRow("a backslash that ends the value") << QByteArray("a;b\\") << QStringList{"a", "b\\"}
                                                     << QByteArrayList{"a", "b\\"};
}

// The one split that the reader, the Details view and the merge of a card
// with a contact's fields all use.
void TestVCard::structuredValuesSplitWhereNoBackslashEscapes()
{
    QFETCH(QByteArray, value);
    QFETCH(QStringList, parts);
    QFETCH(QByteArrayList, written);
    const std::vector<interop::VCardLine> lines = interop::readVCardLines("item1.ADR;TYPE=work:" + value + "\r\n");
    QCOMPARE(lines.size(), size_t(1));
    // The group is reported in upper case, while the parameters keep their case in the line
    // withParts writes.
    QCOMPARE(lines[0].group, QByteArray("ITEM1"));
    QCOMPARE(lines[0].parts(), parts);
    QByteArrayList got;
    // writtenParts gives views of the raw bytes, escapes included.
    for (QByteArrayView part : lines[0].writtenParts())
        got << part.toByteArray();
    QCOMPARE(got, written);
    // A part changed, the others written as they were.
    std::vector<std::optional<QString>> changed(parts.size());
    changed[0] = QStringLiteral("x;y");
    QCOMPARE(interop::withParts(lines[0], changed),
             "item1.ADR;TYPE=work:x\\;y;" + written.mid(1).join(';') + "\r\n");
}

// Every value a person could look the card up by, and nothing that only
// makes it a card.
void TestVCard::aSearchFindsACardByItsValues()
{
    // The card mixes searchable values with UID, VERSION, an Apple-style label, a photo and REV,
    // which must not be reported.
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:uid-anna-1\r\nFN:Anna Berg\r\nN:Berg;Anna;;;\r\n"
                            "EMAIL;TYPE=work:anna@work.example\r\nEMAIL:anna.old@example.org\r\n"
                            "TEL;VALUE=uri:tel:+49-30-1234567\r\nitem1.ADR:;;M\xC3\xBChlenweg 7;Bonn;;53111;\r\n"
                            "item1.X-ABLabel:_$!<Other>!$_\r\nORG:Acme Tools;Sales\r\nCATEGORIES:friends,choir\r\n"
                            "PHOTO;ENCODING=b;TYPE=JPEG:QUJD\r\nREV:20240102T030405Z\r\nEND:VCARD\r\n";
    QStringList values, phones;
    // The callback gets each value with a flag saying whether it is a phone number, so phones and
    // other values can be collected apart.
    interop::eachSearchedValue(card, [&](std::string_view value, bool phone) {
        (phone ? phones : values) << QString::fromUtf8(value.data(), qsizetype(value.size()));
    });
    // The tel: prefix of the URI value is dropped.
    QCOMPARE(phones, QStringList{"+49-30-1234567"});
    // FN comes first, then the non-empty N parts, the e-mails, the non-empty ADR parts and each
    // ORG part; CATEGORIES is passed whole, comma included.
    QCOMPARE(values, (QStringList{"Anna Berg", "Berg", "Anna", "anna@work.example", "anna.old@example.org",
                                  QString::fromUtf8("M\xC3\xBChlenweg 7"), "Bonn", "53111", "Acme Tools", "Sales",
                                  "friends,choir"}));
}

void TestVCard::aCardGoesIntoAnotherVersion_data()
{
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<interop::VCardVersion>("version");
    // Each listed line must appear after the one before it in the converted, re-read card.
    QTest::addColumn<QStringList>("lines"); // in this order, unfolded, among the others

    // The 2.1 base64 photo runs on over lines with no leading space and ends at the blank line.
    const QByteArray unfoldedData = "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Ann\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:AAAA\r\n"
                                    "BBBB\r\nCCCC\r\n\r\nNOTE:after\r\nEND:VCARD\r\n";
    // 4.0 turns the photo into a data: URI with its media type; 3.0 keeps it inline with
    // ENCODING=b.
    QTest::newRow("2.1 inline data in lines of its own, as 4.0")
        << unfoldedData << interop::VCardVersion::v4 << QStringList{"PHOTO:data:image/jpeg;base64,AAAABBBBCCCC", "NOTE:after"};
    QTest::newRow("2.1 inline data in lines of its own, as 3.0")
        << unfoldedData << interop::VCardVersion::v3 << QStringList{"PHOTO;ENCODING=b;TYPE=JPEG:AAAABBBBCCCC", "NOTE:after"};
    // The soft line break joins "drei", =0D=0A becomes an escaped newline, =E4 is read in
    // ISO-8859-1, and the bare HOME becomes TYPE=HOME.
    QTest::newRow("2.1 quoted-printable text in a charset")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;HOME;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:eins=0D=0Azwei =E4 =\r\n"
                      "drei\r\nEND:VCARD\r\n")
        << interop::VCardVersion::v4 << QStringList{"NOTE;TYPE=HOME:eins\\nzwei \u00e4 drei"};
    // 3.0 has only TYPE=PREF: the most preferred has it, even at PREF=2, and
    // the others follow in the order of their ranks, the unranked last.
    QTest::newRow("PREF ranks as 3.0")
        << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nEMAIL:b@x\r\nFN:Ann\r\nEMAIL;PREF=3:c@x\r\nEMAIL;TYPE=work;PREF=2:a@x\r\nEND:VCARD\r\n")
        << interop::VCardVersion::v3 << QStringList{"EMAIL;TYPE=work,PREF:a@x", "FN:Ann", "EMAIL:c@x", "EMAIL:b@x"};
}

// Every line of the card in the other version is a property of it.
void TestVCard::aCardGoesIntoAnotherVersion()
{
    QFETCH(QByteArray, card);
    QFETCH(interop::VCardVersion, version);
    QFETCH(QStringList, lines);
    // The converted bytes are read again, so every output line is checked as a property.
    const QByteArray converted = interop::inVersion(interop::readVCardLines(card), version);
    QStringList read;
    for (const interop::VCardLine &line : interop::readVCardLines(converted)) {
        QVERIFY2(!line.name.isEmpty(), line.text.constData());
        // No CHARSET may remain, and ENCODING only where the line also holds B.
        QVERIFY2(!line.holds("CHARSET") && (!line.holds("ENCODING") || line.holds("B")), line.text.constData());
        read << QString::fromUtf8(line.text);
    }
    // value(1) is the second line, or empty if there is none.
    QCOMPARE(read.value(1), version == interop::VCardVersion::v4 ? "VERSION:4.0" : "VERSION:3.0");
    qsizetype at = 0;
    for (const QString &line : lines) {
        // Like writesEachFieldsLine, the search starts at the last match, so the lines must be in
        // order.
        at = read.indexOf(line, at);
        QVERIFY2(at >= 0, qPrintable(line + " is not in its place in\n" + read.join('\n')));
    }
}

void TestVCard::everyLineEndReadsAlike_data()
{
    // Line i uses end i modulo the list's length.
    QTest::addColumn<QStringList>("ends"); // taken in turn, line after line
    QTest::newRow("LF") << QStringList{"\n"};
    QTest::newRow("CR LF") << QStringList{"\r\n"};
    QTest::newRow("lone CR") << QStringList{"\r"};
    QTest::newRow("CR CR LF") << QStringList{"\r\r\n"};
    QTest::newRow("all of them mixed") << QStringList{"\r", "\n", "\r\r\n", "\r\n"};
}

void TestVCard::everyLineEndReadsAlike()
{
    QFETCH(QStringList, ends);
    const QByteArrayList lines = {"BEGIN:VCARD", "VERSION:2.1", "FN:Ann Lee", "NOTE:first half ",
                                  " and the rest", "NOTE;ENCODING=QUOTED-PRINTABLE:soft=", "break", "no colon here",
                                  "TEL;HOME:555 01", "END:VCARD", "BEGIN:VCARD", "FN:Bo", "END:VCARD"};
    QByteArray file;
    // For the mixed row, the first line ends in "\r", the second in "\n", the third in "\r\r\n",
    // the fourth in "\r\n", and the fifth starts the cycle again.
    for (qsizetype i = 0; i < lines.size(); ++i)
        file += lines[i] + ends[i % ends.size()].toLatin1();
    const interop::Imported read = interop::readVCards(file);
    QCOMPARE(read.contacts.size(), size_t(2));
    QCOMPARE(read.contacts[0].text(Field::name), QString("Ann Lee"));
    QCOMPARE(read.contacts[0].text(Field::homeNo), QString("555 01"));
    // The fold drops only the leading space, and the soft break joins "soft" and "break" with
    // nothing between them.
    QVERIFY2(read.contacts[0].text(Field::addlInfo).startsWith("first half and the rest\nsoftbreak"),
             qPrintable(read.contacts[0].text(Field::addlInfo)));
    QCOMPARE(read.contacts[1].text(Field::name), QString("Bo"));
    QCOMPARE(read.notes.size(), 1);
    QVERIFY2(read.notes[0].startsWith("Line 8: this line is no property"), qPrintable(read.notes[0]));
}

// Builds a main with no GUI to run the tests; the .moc include below is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestVCard)
#include "test_vcard.moc"
