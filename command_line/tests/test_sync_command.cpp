// zendrel sync, run as the real program against a Radicale server the test starts.

#include "store/sqlite.h"
#include "sync/tests/radicale_server.h"
#include "tests/support/test_book.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QString out, err;
};

// Every run is a sync: "sync" is put before the arguments. The password is passed in
// ZENDREL_PASSWORD, and the wait is up to 120 seconds.
Run zendrel(const QStringList &arguments, const QString &password)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZENDREL_PASSWORD"), password);
    // On a German desktop: a command speaks English all the same.
    for (const char *name : {"LANG", "LC_ALL"})
        env.insert(QLatin1String(name), QStringLiteral("de_DE.UTF-8"));
    // LANGUAGE is set to German too, with LANG and LC_ALL. The output is still compared against
    // English text.
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ZENDREL), QStringList{QStringLiteral("sync")} + arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Whether the bytes of the file hold the text anywhere.
bool fileHolds(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // Reads the whole file as raw bytes, so text anywhere in the database file is found. A file
    // that cannot be opened gives false.
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
}

} // namespace

class TestSyncCommand : public QObject {
    Q_OBJECT
private slots:
    void syncsBothWaysAndRemembersTheServer()
    {
        testing::RadicaleServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        testing::TestBook book;
        // put returns the HTTP status, and 201 means the card was created.
        QCOMPARE(server.put("ann.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann-1\r\nFN:Ann Lee\r\nN:Lee;Ann;;;\r\n"
                                       "TEL;TYPE=CELL:555 100\r\nEND:VCARD\r\n"),
                 201);
        // The six arguments that name the book, the server and the user are reused by the first
        // two runs.
        const QString account[] = {"--book", book.path(), "--server", server.root().toString(), "--user", "alice"};

        // With the wrong password the run ends with exit code 1 and adds nothing to the book.
        Run run = zendrel({account[0], account[1], account[2], account[3], account[4], account[5]}, "wrong");
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("refused the user name or password"), qPrintable(run.err));
        QCOMPARE(book.count(), 0);

        run = zendrel({account[0], account[1], account[2], account[3], account[4], account[5]}, "secret");
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith("Here: 1 added, 0 changed, 0 deleted."), qPrintable(run.out + run.err));
        QVERIFY(book.dump().join('\n').contains("ANN LEE"));

        book.addNamed("BOB HAY");
        // Only the book is named. The server and user come from the run that succeeded before.
        run = zendrel({"--book", book.path()}, "secret"); // the server and user as last time
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("On the server: 1 added"), qPrintable(run.out + run.err));
        // The server now holds the card it had plus the one sent for BOB HAY.
        QCOMPARE(server.cards().size(), 2);
    }

    void aPasswordInTheAddressIsUsedButNeverStored()
    {
        testing::RadicaleServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        testing::TestBook book;
        book.addNamed("ANN LEE");
        QUrl withLogin = server.root();
        withLogin.setUserName("alice");
        withLogin.setPassword("secret");

        // The password in ZENDREL_PASSWORD is wrong, yet the run succeeds, so the password in the
        // address was used.
        Run run = zendrel({"--book", book.path(), "--server", withLogin.toString(), "--user", "alice"}, "wrong");
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("On the server: 1 added"), qPrintable(run.out + run.err));
        // The raw bytes of the book file must not hold the password anywhere.
        QVERIFY(!fileHolds(book.path(), "secret"));

        // A book that kept the password in its address before: the address
        // is stored without it, and the contacts stay paired with their cards.
        withLogin.setPath("/alice/contacts/");
        {
            store::Database db(book.path().toStdString(), store::Database::Mode::ReadWrite);
            db.exec(("update zendrel_sync set collection = '" + withLogin.toString().toStdString() + "'").c_str());
        }
        // Confirms the password did reach the file, so the check after the sync means something.
        QVERIFY(fileHolds(book.path(), "secret"));
        run = zendrel({"--book", book.path()}, "wrong");
        QCOMPARE(run.exitCode, 0);
        // Nothing is added on either side, so the stored pairs of contacts and cards survived the
        // change of address.
        QVERIFY2(run.out.startsWith("Here: 0 added, 0 changed, 0 deleted. On the server: 0 added"), qPrintable(run.out + run.err));
        QVERIFY(!fileHolds(book.path(), "secret"));
        QCOMPARE(server.cards().size(), 1);
    }

    void aBigChangeStopsUntilAllowed()
    {
        testing::RadicaleServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        testing::TestBook book;
        QStringList names;
        // Twelve contacts are sent to the server by the first sync, and then every card is removed
        // on the server.
        for (int i = 0; i < 12; ++i)
            names << QStringLiteral("PERSON %1").arg(i);
        book.addNamed(names);
        Run run = zendrel({"--book", book.path(), "--server", server.root().toString(), "--user", "alice"}, "secret");
        QCOMPARE(run.exitCode, 0);
        for (const QString &card : server.cards())
            QCOMPARE(server.remove(card), 200);

        run = zendrel({"--book", book.path()}, "secret");
        // Exit code 3 stops the big change. The message counts 12 deletes of the 12 contacts and
        // names the option that allows them.
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.contains("would delete 12 and overwrite 0 of the 12 contacts here") &&
                     run.err.contains("--allow-big-changes"),
                 qPrintable(run.err));
        // The stopped sync left all twelve contacts in the book.
        QCOMPARE(book.count(), 12);
        run = zendrel({"--book", book.path(), "--allow-big-changes"}, "secret");
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith("Here: 0 added, 0 changed, 12 deleted."), qPrintable(run.out + run.err));
        QCOMPARE(book.count(), 0);

        // Taken back here, and by the next sync on the server.
        run = zendrel({"--undo", "--book", book.path()}, "secret");
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("taken back here for 12 contact"), qPrintable(run.out + run.err));
        // The undo put all twelve contacts back in the book.
        QCOMPARE(book.count(), 12);
        run = zendrel({"--undo", "--book", book.path()}, "secret");
        // A second undo has nothing left to take back and ends with exit code 1.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("nothing was changed"), qPrintable(run.err));
        run = zendrel({"--book", book.path()}, "secret");
        QCOMPARE(run.exitCode, 0);
        // The next sync sends the twelve restored contacts back to the server.
        QVERIFY2(run.out.contains("On the server: 12 added"), qPrintable(run.out + run.err));
        QCOMPARE(server.cards().size(), 12);
    }

    // The server changes one contact, adds one and deletes one; the sync
    // takes all three, the undo puts the book back, and the next sync sends
    // the old values to the server. Rows changed since are not overwritten.
    void theLastSyncIsTakenBackHereThenThere()
    {
        testing::RadicaleServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        testing::TestBook book;
        // Builds a version 3.0 card with a UID, FN, N, and a home address in the given city.
        auto card = [](const char *uid, const char *name, const char *city) {
            return QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:") + uid + "\r\nFN:" + name + "\r\nN:" + name +
                   ";;;;\r\nADR;TYPE=HOME:;;1 Road;" + city + ";;;\r\nEND:VCARD\r\n";
        };
        QCOMPARE(server.put("ann.vcf", card("ann-1", "Ann", "Oslo")), 201);
        QCOMPARE(server.put("bob.vcf", card("bob-1", "Bob", "Rome")), 201);
        // Dan was imported: the book keeps his card.
        QTemporaryDir dir;
        QFile dan(dir.filePath("dan.vcf"));
        QVERIFY(dan.open(QIODevice::WriteOnly) && dan.write(card("dan-1", "Dan", "Kyiv") + "") > 0);
        dan.close();
        // Dan comes into the book from a file, before any sync, and the book keeps his card.
        QCOMPARE(QProcess::execute(QStringLiteral(ZENDREL), {"import", dan.fileName(), "--book", book.path()}), 0);
        // The contacts that keep a card: those read from one, imported or synced.
        auto keptCards = [&] {
            // Lists, in name order and joined by commas, the names of the contacts that have a row
            // in zendrel_card.
            return testing::sqliteCli(book.path(), "select group_concat(fvq_zd_name) from (select fvq_zd_name from "
                                                   "zendrel join zendrel_card on contact_id = zendrel.rowid order by 1)")
                .out.trimmed();
        };
        QCOMPARE(keptCards(), QString("DAN"));
        Run run = zendrel({"--book", book.path(), "--server", server.root().toString(), "--user", "alice"}, "secret");
        QCOMPARE(run.exitCode, 0);
        // The book as the first sync left it, which the undo must bring back.
        const QStringList synced = book.dump();
        QCOMPARE(keptCards(), QString("ANN,BOB,DAN"));

        // Any 2xx status is accepted here, since overwriting a card that exists need not answer
        // 201.
        QVERIFY(server.put("ann.vcf", card("ann-1", "Ann", "Bergen")) / 100 == 2);
        QCOMPARE(server.remove("bob.vcf"), 200);
        // The test does not know the name Dan's card was given on the server, so the card is found
        // by its FN.
        for (const QString &name : server.cards())
            if (server.get(name).toUpper().contains("FN:DAN"))
                QCOMPARE(server.remove(name), 200);
        QCOMPARE(server.put("cy.vcf", card("cy-1", "Cy", "Lima")), 201);
        run = zendrel({"--book", book.path()}, "secret");
        // Cy is added, Ann is changed, and Bob and Dan are deleted: 1, 1 and 2.
        QVERIFY2(run.out.startsWith("Here: 1 added, 1 changed, 2 deleted."), qPrintable(run.out + run.err));
        QCOMPARE(keptCards(), QString("ANN,CY"));

        // Changed here since: refused, nothing taken back.
        testing::sqliteCli(book.path(), "update zendrel set fvq_zd_City = 'Paris' where fvq_zd_name = 'CY'");
        run = zendrel({"--undo", "--book", book.path()}, "secret");
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("changed since"), qPrintable(run.err));
        QVERIFY(book.dump().join('\n').contains("Paris"));

        // With Lima back, Cy's row again matches what the sync wrote, so the undo may run.
        testing::sqliteCli(book.path(), "update zendrel set fvq_zd_City = 'Lima' where fvq_zd_name = 'CY'");
        run = zendrel({"--undo", "--book", book.path()}, "secret");
        QCOMPARE(run.exitCode, 0);
        // The undo covers four contacts: Ann changed back, Bob and Dan restored, and Cy removed.
        QVERIFY2(run.out.contains("for 4 contact"), qPrintable(run.out));
        QCOMPARE(book.dump(), synced);
        QCOMPARE(keptCards(), QString("ANN,BOB,DAN"));
        const QString annsCard = testing::sqliteCli(book.path(), "select card from zendrel_card join zendrel on "
                                                                 "contact_id = zendrel.rowid where fvq_zd_name = 'ANN'").out;
        // Ann's kept card is restored as well: the city is Oslo again, with no trace of Bergen.
        QVERIFY2(annsCard.contains(";Oslo;") && !annsCard.contains("Bergen"), qPrintable(annsCard));

        run = zendrel({"--book", book.path()}, "secret");
        // Bob and Dan are added back, Ann is changed to Oslo, and Cy is deleted: 2, 1 and 1. That
        // leaves three cards, none of them cy.vcf.
        QVERIFY2(run.out.contains("On the server: 2 added, 1 changed, 1 deleted."), qPrintable(run.out + run.err));
        QStringList names = server.cards();
        QCOMPARE(names.size(), 3);
        QVERIFY(!names.contains("cy.vcf"));
        QVERIFY(server.get("ann.vcf").contains(";Oslo;"));
    }

    // Deleted with another tool: the next sync deletes it on the server.
    // Changed only on the server: what its card does not carry stays.
    void otherToolsDeletesReachTheServerAndUncarriedFieldsStay()
    {
        testing::RadicaleServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        testing::TestBook book;
        book.addNamed(QStringList{"ANN", "BOB"});
        // The country code is a field the card does not carry, so it must survive the change that
        // comes from the server.
        testing::sqliteCli(book.path(), "update zendrel set fvq_zd_country_code = 'DE' where fvq_zd_name = 'ANN'");
        Run run = zendrel({"--book", book.path(), "--server", server.root().toString(), "--user", "alice"}, "secret");
        QVERIFY2(run.out.contains("On the server: 2 added"), qPrintable(run.out + run.err));

        // Bob is deleted with the sqlite command line, outside the program.
        QVERIFY(testing::sqliteCli(book.path(), "delete from zendrel where fvq_zd_name = 'BOB'").ok());
        QStringList names = server.cards();
        for (const QString &name : names) {
            QByteArray body = server.get(name);
            if (!body.contains("FN:ANN"))
                continue;
            // A NOTE is put before END:VCARD in Ann's card on the server only.
            body.replace("END:VCARD", "NOTE:from the phone\r\nEND:VCARD");
            QVERIFY(server.put(name, body) / 100 == 2);
        }
        run = zendrel({"--book", book.path()}, "secret");
        // Here, Ann is changed from the server. On the server, Bob's card is deleted.
        QVERIFY2(run.out.startsWith("Here: 0 added, 1 changed, 0 deleted. On the server: 0 added, 0 changed, 1 deleted."),
                 qPrintable(run.out + run.err));
        QCOMPARE(server.cards().size(), 1);
        const QString ann = book.dump().join('\n');
        // The stored row must have both the note from the server and the DE that the card never
        // carried.
        QVERIFY2(ann.contains("from the phone") && ann.contains("DE"), qPrintable(ann));
    }

    void aBookNeverSyncedNeedsTheServer()
    {
        testing::TestBook book;
        // The book names no server and has none stored from a sync, so this is a usage error with
        // exit code 2.
        const Run run = zendrel({"--book", book.path()}, "secret");
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("never synced"), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestSyncCommand)
#include "test_sync_command.moc"
