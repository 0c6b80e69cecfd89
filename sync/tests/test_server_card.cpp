// A server's card read into a contact and a contact put back into the card, as plain functions.

#include "sync/server_card.h"

#include "interop/card_merge.h"

#include <QTest>

using namespace store;
using namespace carddav;
using interop::merged;

// Each slot feeds a hand-written card through uidOf, contactOf, merged, newCard or joinedCard and
// checks the field texts or the exact bytes that come out; no server is involved.
class TestServerCard : public QObject {
    Q_OBJECT
private slots:
    void escapesAreUndoneOnceInTheirOrder_data()
    {
        // Each row pairs raw, the bytes as they stand after the property name, with text, what
        // reading must give.
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("text");
        // The raw bytes are C, colon, two backslashes and new: the escaped backslash is undone
        // first and only once, leaving one backslash and a plain n; reading the second backslash
        // and the n as a line break would give another text.
        QTest::newRow("backslash before n") << QByteArray("C:\\\\new") << QStringLiteral("C:\\new");
        QTest::newRow("line break") << QByteArray("one\\ntwo") << QStringLiteral("one\ntwo");
        QTest::newRow("comma and semicolon") << QByteArray("a\\,b\\;c") << QStringLiteral("a,b;c");
        // Four backslashes become two: each pair is one escape, and the result is not unescaped a
        // second time.
        QTest::newRow("two backslashes") << QByteArray("a\\\\\\\\b") << QStringLiteral("a\\\\b");
    }
    void escapesAreUndoneOnceInTheirOrder()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, text);
        // The same raw value goes into both UID and URL, so the UID reader and the contact reader
        // are each checked on it.
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + raw + "\r\nFN:Ann Lee\r\nURL:" + raw +
                                "\r\nEND:VCARD\r\n";
        QCOMPARE(uidOf(card), text);
        Contact c = contactOf(card);
        QCOMPARE(c.text(Field::url), text);

        // The changed value replaces the card's line, none is left beside it.
        c[Field::url] = QStringLiteral("https://example.org/new");
        const QByteArray sent = merged(card, c);
        // Counting URL shows that the line was rewritten in place rather than a second URL line
        // added.
        QCOMPARE(sent.count("URL"), 1);
        QCOMPARE(contactOf(sent).text(Field::url), QStringLiteral("https://example.org/new"));
        // The untouched UID line still reads back to the same text, so the merge neither
        // re-escaped nor unescaped it.
        QCOMPARE(uidOf(sent), text);
    }

    void valuesFromTheServerAreKeptWhole()
    {
        // A 400-character note, far longer than a 75-octet vCard line, must come back in full.
        const QString note(400, QLatin1Char('n'));
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:long-1\r\nFN:Ann Lee\r\n"
                                "TEL;TYPE=CELL:+81-90-1234-5678\r\nADR:;;Hauptstraße 1;Berlin;;10115-0001;Deutschland\r\n"
                                "NOTE:" + note.toUtf8() + "\r\nEND:VCARD\r\n";
        const Contact c = contactOf(card);
        QCOMPARE(c.text(Field::mobile), QStringLiteral("+81-90-1234-5678"));
        QCOMPARE(c.text(Field::countryCode), QStringLiteral("+81")); // the calling code of its one phone
        // The zip keeps its suffix and the mobile its dashes: values are taken as they stand.
        QCOMPARE(c.text(Field::zip), QStringLiteral("10115-0001"));
        QCOMPARE(c.text(Field::addlInfo), note);
        QCOMPARE(merged(card, c), merged(card, contactOf(card))); // nothing to send back
    }

    // A change made here lands on the very line the field was read from, and
    // every other byte of the card stays: a card read back after another
    // client changed something else still gives the value changed here.
    void aChangeReplacesTheValueOfTheLineItWasReadFrom_data()
    {
        // Each row names a field to set, plus the one substring, before, that the merge must turn
        // into after; every other byte is expected unchanged.
        QTest::addColumn<QByteArray>("card");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("before"); // the part of the card that changes,
        QTest::addColumn<QByteArray>("after");  // and what it becomes
        // Two CELL lines and a HOME line; PREF=1 on the second CELL line makes it the one read as
        // the mobile, so the change must land there and not on the first.
        const QByteArray mobiles = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:m-1\r\nFN:Ann Lee\r\n"
                                   "TEL;TYPE=CELL:+49 151 1111\r\nTEL;TYPE=HOME:+49 30 1234\r\n"
                                   "TEL;TYPE=CELL;PREF=1:+49 151 2222\r\nNOTE:Met at the fair\r\nEND:VCARD\r\n";
        QTest::newRow("second of two mobiles, preferred") << mobiles << int(Field::mobile) << QStringLiteral("+49 151 3333")
                                                          << QByteArray("PREF=1:+49 151 2222") << QByteArray("PREF=1:+49 151 3333");
        QTest::newRow("home phone beside mobiles") << mobiles << int(Field::homeNo) << QStringLiteral("+49 30 9876")
                                                   << QByteArray("HOME:+49 30 1234") << QByteArray("HOME:+49 30 9876");
        // An empty value removes the whole line together with its line ending, so after is empty.
        QTest::newRow("home phone removed") << mobiles << int(Field::homeNo) << QString()
                                            << QByteArray("TEL;TYPE=HOME:+49 30 1234\r\n") << QByteArray();
        // The WORK e-mail carries PREF among its types, so it, not the HOME one, is the value read
        // and changed.
        const QByteArray mails = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:e-1\r\nFN:Ann Lee\r\n"
                                 "EMAIL;TYPE=INTERNET,HOME:ann@home.example\r\n"
                                 "EMAIL;TYPE=INTERNET,WORK,PREF:ann@work.example\r\nEND:VCARD\r\n";
        QTest::newRow("work e-mail, preferred") << mails << int(Field::email) << QStringLiteral("lee@work.example")
                                                << QByteArray("PREF:ann@work.example") << QByteArray("PREF:lee@work.example");
        QByteArray bareFeeds = mails;
        // The same card with bare line feeds: the rewritten line must end in a lone line feed,
        // like the others.
        bareFeeds.replace("\r\n", "\n");
        QTest::newRow("lines ended by a line feed alone") << bareFeeds << int(Field::email) << QStringLiteral("lee@work.example")
                                                          << QByteArray("PREF:ann@work.example\n") << QByteArray("PREF:lee@work.example\n");
        const QByteArray homeAndWork = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:a-1\r\nFN:Ann Lee\r\n"
                                       "ADR;TYPE=HOME:;;Hauptstraße 1;Berlin;;10115;Deutschland\r\n"
                                       "ADR;TYPE=WORK;PREF=1:;Haus B;Marktplatz 5;Hamburg;;20095;Deutschland\r\n"
                                       "END:VCARD\r\n";
        // A comma in the new value is written escaped, so the row expects a backslash before it;
        // the WORK address is the one chosen, because of its PREF=1.
        QTest::newRow("street of the preferred address") << homeAndWork << int(Field::ad1) << QStringLiteral("Marktplatz 7, Hof")
                                                         << QByteArray("Marktplatz 5") << QByteArray("Marktplatz 7\\, Hof");
        QTest::newRow("zip of the preferred address") << homeAndWork << int(Field::zip) << QStringLiteral("20097")
                                                      << QByteArray("20095") << QByteArray("20097");
        // ad2 is the ADR component that holds Haus B here.
        QTest::newRow("second line of the preferred address") << homeAndWork << int(Field::ad2) << QStringLiteral("Haus C")
                                                              << QByteArray("Haus B") << QByteArray("Haus C");
        // These lines have a group prefix and repeated lower-case type parameters; the merge must
        // keep the prefix and every parameter and change only the value after the colon.
        const QByteArray apple = "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Apple Inc.//iPhone OS 17.0//EN\r\n"
                                 "N:Lee;Ann;;;\r\nFN:Ann Lee\r\n"
                                 "item1.TEL;type=CELL;type=VOICE;type=pref:+1 (555) 010-1000\r\n"
                                 "item1.X-ABLabel:_$!<Mobile>!$_\r\n"
                                 "item2.EMAIL;type=INTERNET;type=pref:ann@icloud.example\r\n"
                                 "item2.X-ABLabel:_$!<Other>!$_\r\nUID:apple-1\r\nEND:VCARD\r\n";
        QTest::newRow("grouped mobile") << apple << int(Field::mobile) << QStringLiteral("+1 (555) 010-2000")
                                        << QByteArray("pref:+1 (555) 010-1000") << QByteArray("pref:+1 (555) 010-2000");
        QTest::newRow("grouped e-mail") << apple << int(Field::email) << QStringLiteral("ann@me.example")
                                        << QByteArray("pref:ann@icloud.example") << QByteArray("pref:ann@me.example");
        const QByteArray uris = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:4-1\r\nFN:Ann Lee\r\n"
                                "TEL;VALUE=uri;TYPE=cell:tel:+81-90-0000-0000\r\n"
                                "TEL;VALUE=uri;TYPE=cell;PREF=1:tel:+81-3-1234-5678\r\nEND:VCARD\r\n";
        // A vCard 4.0 phone written as a tel: URI: the scheme stays on the line, and the second
        // line is chosen because of its PREF=1.
        QTest::newRow("tel: URI") << uris << int(Field::mobile) << QStringLiteral("+81-3-9999-0000")
                                  << QByteArray("tel:+81-3-1234-5678") << QByteArray("tel:+81-3-9999-0000");
        // A blank inside the number is percent-encoded in the URI, so +81 3 9999 becomes
        // tel:+81%203%209999.
        QTest::newRow("tel: URI with a blank") << uris << int(Field::mobile) << QStringLiteral("+81 3 9999")
                                               << QByteArray("tel:+81-3-1234-5678") << QByteArray("tel:+81%203%209999");
        // The NOTE is folded, its continuation starting with a space; it must stay byte for byte
        // while TEL changes.
        const QByteArray longOnes = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:l-1\r\nFN:Ann Lee\r\n"
                                    "NOTE:A note long enough to be folded by the server that wrote this card\r\n"
                                    "  and it goes on after the fold\r\n"
                                    "TEL;TYPE=WORK:+49 (0) 30 1234 5678 ext. 9012 ask for Ann\r\nEND:VCARD\r\n";
        // Only 9012 differs, so a long value is neither cut nor refolded when its line is
        // rewritten.
        QTest::newRow("long number") << longOnes << int(Field::workNo) << QStringLiteral("+49 (0) 30 1234 5678 ext. 9013 ask for Ann")
                                     << QByteArray("9012") << QByteArray("9013");
        // A field the card lacks gets a new line, ended by CRLF, just before END:VCARD.
        QTest::newRow("a value where the card had none") << longOnes << int(Field::mobile) << QStringLiteral("+49 151 4444")
                                                         << QByteArray("END:VCARD") << QByteArray("TEL;TYPE=CELL:+49 151 4444\r\nEND:VCARD");
    }
    void aChangeReplacesTheValueOfTheLineItWasReadFrom()
    {
        QFETCH(QByteArray, card);
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        Contact c = contactOf(card);
        // A copy as first read; its note is put back near the end of the test.
        const Contact read = c;
        c[Field(field)] = value;
        const QByteArray sent = merged(card, c);
        QByteArray expected = card;
        // Guards the data: before must occur exactly once, or replace would change more than the
        // one spot.
        QCOMPARE(expected.count(before), 1);
        expected.replace(before, after);
        // Byte equality: the merged card must be the original with that one substring swapped.
        QCOMPARE(sent, expected);

        // Another client changes the note: the value changed here is still read.
        QByteArray later = sent;
        // Inserting a NOTE before END:VCARD stands for another client's edit to a field this test
        // did not touch.
        later.replace("END:VCARD", "NOTE:changed elsewhere\r\nEND:VCARD");
        Contact again = contactOf(later);
        QCOMPARE(again.text(Field(field)), value);
        // The note is the one value allowed to differ, so it is reset to the note first read
        // before the whole contacts are compared.
        again[Field::addlInfo] = read.text(Field::addlInfo);
        QCOMPARE(again, c);
    }

    // The country code is the phones' calling code, no part of the address:
    // it never goes into ADR, and the card's own country stays when the
    // address changes.
    void countryCodeIsNotWrittenIntoTheAddress_data()
    {
        // adr is the card's ADR line, empty when there is no server card; sent is the ADR text the
        // output must contain.
        QTest::addColumn<QByteArray>("adr");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QByteArray>("sent");
        // The country holds an escaped semicolon, so keeping it means copying the line as it
        // stands rather than rebuilding it from fields.
        const QByteArray card = "ADR;TYPE=HOME:;;Calle 1;Madrid;;28001;Espa\\;ña\r\n";
        // With no server card, newCard builds ADR from the fields alone and leaves the country
        // component empty instead of filling it with the calling code.
        QTest::newRow("a new card") << QByteArray() << "Madrid" << QByteArray("\r\nADR:;;Calle 1;Madrid;;28001;\r\n");
        // The city matches the card's, so the ADR line, its type and escaped country included,
        // must come out unchanged.
        QTest::newRow("the box changed alone") << card << "Madrid" << card;
        // Only the city component changes; the rest of the line, the country among it, stays.
        QTest::newRow("the city changed") << card << "Toledo"
                                          << QByteArray("\r\nADR;TYPE=HOME:;;Calle 1;Toledo;;28001;Espa\\;ña\r\n");
    }
    void countryCodeIsNotWrittenIntoTheAddress()
    {
        QFETCH(QByteArray, adr);
        QFETCH(QString, city);
        QFETCH(QByteArray, sent);
        Contact c;
        c[Field::name] = QStringLiteral("ANA RUIZ");
        c[Field::ad1] = QStringLiteral("Calle 1");
        c[Field::city] = city;
        c[Field::zip] = QStringLiteral("28001");
        c[Field::countryCode] = QStringLiteral("+34");
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ana-1\r\nFN:ANA RUIZ\r\n" + adr + "END:VCARD\r\n";
        // An empty adr means there is no server card, so newCard is used instead of merged.
        const QByteArray out = adr.isEmpty() ? newCard(c) : merged(card, c);
        QVERIFY2(out.contains(sent), out.constData());
        QCOMPARE(out.count("ADR"), 1);
        // The calling code must appear nowhere in the output, not only not in ADR.
        QVERIFY2(!out.contains("+34"), out.constData());
    }

    // A card of the contact's own joins the server's: what the server's
    // lacks is added once, in the server card's version; the frame, the
    // name and the UID stay the server's.
    void anOwnCardJoinsTheServersCard_data()
    {
        // own is the contact's own card; added lists the lines expected to be appended to the
        // server's card.
        QTest::addColumn<QByteArray>("own");
        QTest::addColumn<QByteArrayList>("added");
        const QByteArray frame = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:own-1\r\nFN:Ann\r\nN:Ann;;;;\r\n";
        // EMAIL already sits on the server's card, so only BDAY is added.
        QTest::newRow("a line more, one held already")
            << frame + "EMAIL:ann@example.org\r\nBDAY:1970-01-02\r\nEND:VCARD\r\n" << QByteArrayList{"BDAY:1970-01-02"};
        // The 2.1 card's bare HOME and FAX types come out as a 3.0 TYPE list, matching the server
        // card's version; its VERSION and N lines are not added.
        QTest::newRow("version 2.1")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Ann;;;;\r\nTEL;HOME;FAX:555\r\nEND:VCARD\r\n")
            << QByteArrayList{"TEL;TYPE=HOME,FAX:555"};
        // Everything in the own card is already present, so the server card comes back unchanged.
        QTest::newRow("nothing more") << frame + "EMAIL:ann@example.org\r\nEND:VCARD\r\n" << QByteArrayList{};
    }
    void anOwnCardJoinsTheServersCard()
    {
        QFETCH(QByteArray, own);
        QFETCH(QByteArrayList, added);
        const QByteArray server = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:srv-1\r\nFN:Ann\r\nEMAIL:ann@example.org\r\nEND:VCARD\r\n";
        // joinedCard takes the server card first and the own card second.
        const QByteArray joined = joinedCard(server, own);
        QByteArray expected = server;
        // Added lines go in just before END:VCARD, each ended by CRLF; an empty list inserts
        // nothing.
        expected.insert(expected.indexOf("END:VCARD"), added.isEmpty() ? QByteArray() : added.join("\r\n") + "\r\n");
        QCOMPARE(joined, expected);
    }

    // An own card sent as a new one: in its version with our UID, its
    // lines kept, the contact's fields put in.
    void anOwnCardGoesUpWithOurUid()
    {
        Contact c;
        c.id = 7; // a row's UID is made from its id
        c[Field::name] = QStringLiteral("ANN");
        c[Field::city] = QStringLiteral("Oslo");
        const QByteArray own = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:imported\r\nFN:Ann\r\nN:Ann;;;;\r\n"
                               "BDAY:--0102\r\nEND:VCARD\r\n";
        // The own card is passed as the base of a new upload.
        const QByteArray sent = newCard(c, own);
        // The UID must be the one newCard gives this contact without an own card, not the imported
        // urn:uuid.
        QCOMPARE(uidOf(sent), uidOf(newCard(c)));
        // The city is set only on the contact, so finding it shows the fields were written into
        // the card.
        QCOMPARE(contactOf(sent).text(Field::city), QStringLiteral("Oslo"));
        // The own card's VERSION, BDAY and FN each appear once: they are kept, and the fields
        // written in do not double them.
        for (const char *line : {"VERSION:4.0\r\n", "BDAY:--0102\r\n", "FN:Ann\r\n"})
            QVERIFY2(sent.count(line) == 1, sent.constData());
    }
};

// Runs the slots under a core application, with no GUI needed.
QTEST_GUILESS_MAIN(TestServerCard)
#include "test_server_card.moc"
