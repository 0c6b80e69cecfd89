// A server's card read into a contact and a contact put back into the card, as plain functions.

#include "sync/server_card.h"

#include <QTest>

using namespace store;
using namespace carddav;

class TestServerCard : public QObject {
    Q_OBJECT
private slots:
    void escapesAreUndoneOnceInTheirOrder_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("text");
        QTest::newRow("backslash before n") << QByteArray("C:\\\\new") << QStringLiteral("C:\\new");
        QTest::newRow("line break") << QByteArray("one\\ntwo") << QStringLiteral("one\ntwo");
        QTest::newRow("comma and semicolon") << QByteArray("a\\,b\\;c") << QStringLiteral("a,b;c");
        QTest::newRow("two backslashes") << QByteArray("a\\\\\\\\b") << QStringLiteral("a\\\\b");
    }
    void escapesAreUndoneOnceInTheirOrder()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, text);
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + raw + "\r\nFN:Ann Lee\r\nURL:" + raw +
                                "\r\nEND:VCARD\r\n";
        QCOMPARE(uidOf(card), text);
        Contact c = contactOf(card);
        QCOMPARE(c.text(Field::url), text);

        // The changed value replaces the card's line, none is left beside it.
        c[Field::url] = QStringLiteral("https://example.org/new");
        const QByteArray sent = merged(card, c);
        QCOMPARE(sent.count("URL"), 1);
        QCOMPARE(contactOf(sent).text(Field::url), QStringLiteral("https://example.org/new"));
        QCOMPARE(uidOf(sent), text);
    }

    void valuesFromTheServerAreKeptWhole()
    {
        const QString note(400, QLatin1Char('n'));
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:long-1\r\nFN:Ann Lee\r\n"
                                "TEL;TYPE=CELL:+81-90-1234-5678\r\nADR:;;Hauptstraße 1;Berlin;;10115-0001;Deutschland\r\n"
                                "NOTE:" + note.toUtf8() + "\r\nEND:VCARD\r\n";
        const Contact c = contactOf(card);
        QCOMPARE(c.text(Field::mobile), QStringLiteral("+81-90-1234-5678"));
        QCOMPARE(c.text(Field::countryCode), QStringLiteral("+81")); // the calling code of its one phone
        QCOMPARE(c.text(Field::zip), QStringLiteral("10115-0001"));
        QCOMPARE(c.text(Field::addlInfo), note);
        QCOMPARE(merged(card, c), merged(card, contactOf(card))); // nothing to send back
    }

    // The country code is the phones' calling code, no part of the address:
    // it never goes into ADR, and the card's own country stays when the
    // address changes.
    void countryCodeIsNotWrittenIntoTheAddress_data()
    {
        QTest::addColumn<QByteArray>("adr");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QByteArray>("sent");
        const QByteArray card = "ADR;TYPE=HOME:;;Calle 1;Madrid;;28001;Espa\\;ña\r\n";
        QTest::newRow("a new card") << QByteArray() << "Madrid" << QByteArray("\r\nADR:;;Calle 1;Madrid;;28001;\r\n");
        QTest::newRow("the box changed alone") << card << "Madrid" << card;
        QTest::newRow("the city changed") << card << "Toledo"
                                          << QByteArray("\r\nADR:;;Calle 1;Toledo;;28001;Espa\\;ña\r\n");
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
        const QByteArray out = adr.isEmpty() ? newCard(c) : merged(card, c);
        QVERIFY2(out.contains(sent), out.constData());
        QCOMPARE(out.count("ADR"), 1);
        QVERIFY2(!out.contains("+34"), out.constData());
    }
};

QTEST_GUILESS_MAIN(TestServerCard)
#include "test_server_card.moc"
