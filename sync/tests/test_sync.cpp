// Sync against a real contacts server (Radicale) over a real address book file.

#include "interop/book_io.h"
#include "interop/vcard.h"
#include "store/appointments_class.h"
#include "store/contact_book.h"
#include "sync/sync_state.h"
#include "sync/synchronizer.h"
#include "sync/tests/fake_server.h"
#include "sync/tests/radicale_server.h"
#include "tests/support/test_book.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <functional>
#include <optional>
#include <utility>

using namespace store;
using carddav::CardDavClient;
using carddav::Result;
using carddav::SyncError;
using carddav::SyncState;
using carddav::fieldsHash;
using testing::FakeServer;
using testing::RadicaleServer;
using testing::TestBook;

namespace {

// An address book file open as the program opens it.
struct Local {
    // A temporary address book file prepared for the test.
    TestBook file;
    // Initialising from file.folder() relies on file being declared first, since members are built
    // in declaration order.
    AppointmentsClass app{file.folder()};
    // Optional, so the book is built only after Conopen has opened the database it uses.
    std::optional<ContactBook> book;
    Local()
    {
        // Conopen gives 0 on success; anything else ends the whole test run.
        if (app.Conopen() != 0)
            qFatal("the test book did not open");
        book.emplace(app.cn().database());
    }
    // Looks up a contact by name; qFatal ends the run when none is found, so every caller gets a
    // contact.
    Contact byName(const QString &name)
    {
        const auto c = book->findByName(name);
        if (!c)
            qFatal("no contact %s", qPrintable(name));
        return *c;
    }
    // Reads the contact, changes one field and saves it, as an edit in the program would.
    void save(const QString &name, Field field, const QString &value)
    {
        Contact c = byName(name);
        c[field] = value;
        book->save(c);
    }
};

// Builds a fresh client and synchronizer on each call, so one sync carries nothing over to the
// next except what the book's database stores; progress is handed to run(), whose callbacks in
// these tests take a done count and a total.
Result syncOnce(Local &local, RadicaleServer &server, const carddav::Progress &progress = {},
                const QString &password = RadicaleServer::password())
{
    CardDavClient client({server.root(), RadicaleServer::user(), password});
    return carddav::Synchronizer(*local.book, client, server.collection(), RadicaleServer::user()).run(progress);
}

// A 3.0 card with UID, FN and N taken from the arguments; every line in more must end with CRLF,
// because it is inserted unchanged before END:VCARD.
QByteArray vcard(const QString &uid, const QString &name, const QByteArray &more = {})
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid.toUtf8() + "\r\nFN:" + name.toUtf8() + "\r\nN:" +
           name.toUtf8() + ";;;;\r\n" + more + "END:VCARD\r\n";
}

// Fills every field by index in Field order from the 14 values listed, so kFieldCount must not
// exceed 14.
Contact full(const QString &name)
{
    Contact c;
    // The country code is the phones' calling code: it comes back from them.
    const QStringList values = {name, "1 Main St", "Flat 2", "Oslo", "Viken", "0150", "+47", "+47 22 12 34 51",
                                "+47 22 12 34 52", "+47 912 34 567", "ann@example.org", "https://example.org", "Likes tea\nand cake",
                                "2024-03-01"};
    for (int f = 0; f < kFieldCount; ++f)
        c.values[size_t(f)] = values[f];
    return c;
}

// The contact a card on the server holds, as an importer reads it.
Contact onServer(RadicaleServer &server, const QString &name)
{
    // The card is read as an import would read it; an answer holding no card, such as an error
    // body, gives an empty contact.
    const interop::Imported read = interop::readVCards(server.get(name), interop::Extras::leftInCard);
    return read.contacts.empty() ? Contact() : asStored(read.contacts.front());
}

// Sorted, so the order of the book does not matter when lists are compared.
QStringList localNames(Local &local)
{
    QStringList names;
    for (const Contact &c : local.book->all())
        names << c.text(Field::name);
    names.sort();
    return names;
}

// Makes one GET per listed card; sorted like localNames so the two lists can be compared.
QStringList serverNames(RadicaleServer &server)
{
    QStringList names;
    for (const QString &card : server.cards())
        names << onServer(server, card).text(Field::name);
    names.sort();
    return names;
}

// One <response> of a multistatus answer, its properties found.
QByteArray response(const QByteArray &href, const QByteArray &props)
{
    // Builds a single response with its found properties and a 200 status, for FakeServer's
    // multistatus answers.
    return "<response><href>" + href + "</href><propstat><prop>" + props +
           "</prop><status>HTTP/1.1 200 OK</status></propstat></response>";
}

// What the SyncError that `work` throws says; "no error" when it throws none.
QString failureOf(const std::function<void()> &work)
{
    // Only SyncError is caught here; any other exception passes through to the test.
    try {
        work();
    } catch (const SyncError &e) {
        return e.text();
    }
    return QStringLiteral("no error");
}

// The summary line of a sync that finds nothing to do; tests compare against it to show both sides
// agree.
const QString kNothing = QStringLiteral("Here: 0 added, 0 changed, 0 deleted. On the server: 0 added, 0 changed, "
                                        "0 deleted. Conflicts: 0.");

} // namespace

// Each test runs against a Radicale server of its own and, where it builds one, a fresh address
// book file.
class TestSync : public QObject {
    Q_OBJECT
    std::optional<RadicaleServer> server;

private slots:
    // init runs before every test function and every data row, so each gets a new, empty server on
    // a new port.
    void init()
    {
        server.emplace();
        QVERIFY2(server->start(), qPrintable(server->error()));
    }
    // Resetting the optional stops the server and removes its temporary folder.
    void cleanup() { server.reset(); }

    void discoversTheAddressBookFromTheServerAddress()
    {
        CardDavClient client({server->root(), RadicaleServer::user(), RadicaleServer::password()});
        // Discovery starts from the server root and must arrive at the collection the fixture set
        // up.
        const auto books = client.discover();
        QCOMPARE(books.size(), size_t(1));
        QCOMPARE(books.front().url, server->collection());
        // The display name is the one written in the fixture's props file.
        QCOMPARE(books.front().name, QStringLiteral("Contacts"));
    }

    void onlyCardsInsideTheAddressBookAreReadOrWritten()
    {
        // Another host that asks every visitor for the password.
        FakeServer other([](const FakeServer::Request &) { return FakeServer::askForLogin(); });
        // The other server's host and port, used to build hrefs that point away from the address
        // book.
        const QByteArray elsewhere = other.root().authority().toUtf8();
        // Only the first href lies in /u/book/ itself; the others reach the other host by full URL
        // or by network path, climb out with .. or its encoded form, go into a sub-folder, or name
        // a sibling collection.
        const QByteArrayList listed = {"/u/book/good.vcf", "http://" + elsewhere + "/stolen/abs.vcf",
                                       "//" + elsewhere + "/stolen/net.vcf", "/u/book/../../escape/up.vcf",
                                       "/u/book/%2e%2e", "/u/book/sub/deep.vcf", "/u/other/side.vcf"};
        // withCards chooses between a listing of etags alone and one that also carries each card's
        // data.
        auto responses = [&](bool withCards) {
            QByteArray all;
            for (const QByteArray &href : listed) {
                // The last path segment without .vcf, so /u/book/good.vcf gives good.
                const QByteArray name = href.mid(href.lastIndexOf('/') + 1).replace(".vcf", "");
                all += response(href, "<getetag>\"1\"</getetag>" +
                                          (withCards ? "<C:address-data>" + vcard(name, name) + "</C:address-data>"
                                                     : QByteArray()));
            }
            return all;
        };
        bool listedOnce = false, putsMoved = false;
        FakeServer hostile([&](const FakeServer::Request &r) -> FakeServer::Answer {
            // A request without credentials gets a login challenge first.
            if (!r.headers.contains("authorization"))
                return FakeServer::askForLogin();
            // Discovery is pointed at the other host for both the principal and the home; the
            // client must not follow, so discovery ends with no address book found.
            if (r.verb == "PROPFIND") // the user's home and principal on the other host
                return FakeServer::multistatus(response(r.path, "<current-user-principal><href>http://" + elsewhere +
                                                                    "/p/</href></current-user-principal>"
                                                                    "<C:addressbook-home-set><href>//" +
                                                                    elsewhere + "/home/</href></C:addressbook-home-set>"));
            if (r.verb == "REPORT" && r.body.contains("sync-collection")) {
                // exchange returns the old value, so only the first sync-collection REPORT lists
                // the hrefs; later ones list nothing and carry the token.
                const bool first = !std::exchange(listedOnce, true);
                return FakeServer::multistatus(first ? responses(false) : QByteArray(), "token");
            }
            // Any other REPORT returns all seven cards whatever was asked, so the client must drop
            // the ones outside the book.
            if (r.verb == "REPORT") // every card, asked for or not
                return FakeServer::multistatus(responses(true));
            // Once putsMoved is set, a PUT is answered with a redirect to a path outside the book.
            if (r.verb == "PUT" && putsMoved)
                return {307, {}, {{"Location", "/u/other/moved.vcf"}}};
            if (r.verb == "PUT")
                return {201, {}, {{"ETag", "\"2\""}}};
            return {404, {}, {}};
        });
        CardDavClient client({hostile.root(), RadicaleServer::user(), RadicaleServer::password()});
        const QString failure = failureOf([&] { client.discover(); });
        QVERIFY2(failure.contains("No address book was found"), qPrintable(failure));

        Local local;
        const QUrl book = hostile.root().resolved(QUrl("/u/book/"));
        auto sync = [&] { return carddav::Synchronizer(*local.book, client, book, RadicaleServer::user()).run(); };
        // Of the seven hrefs only good.vcf is taken, and its name reads back in capitals.
        QCOMPARE(sync().addedHere, 1);
        QCOMPARE(localNames(local), QStringList{"GOOD"});

        // Edits here go to the address book alone, also those of a card
        // noted under another host's address before.
        local.save("GOOD", Field::city, "Oslo");
        local.book->save(full("Bob Hay"));
        {
            // The link notes the second contact under an href on the other host, with its current
            // fields hash, so it counts as synced until the city change below.
            SyncState state(local.book->database());
            const Contact bob = local.byName("Bob Hay");
            state.link({{"http://" + elsewhere + "/stolen/bob.vcf", "bob-1", "\"1\"",
                         fieldsHash(bob), bob.id}});
        }
        local.save("Bob Hay", Field::city, "Oslo");
        // One change and one addition go up; the request check at the end shows both went into
        // /u/book/ and none to the other host's href.
        const Result r = sync();
        QCOMPARE(r.changedThere, 1);
        QCOMPARE(r.addedThere, 1);
        // A card sent on to another address is not written there.
        local.save("GOOD", Field::city, "Bergen");
        // From here on every PUT is redirected, and the sync must fail rather than write to the
        // Location.
        putsMoved = true;
        const QString moved = failureOf(sync);
        QVERIFY2(moved.contains("it was not followed and nothing was written there"), qPrintable(moved));

        // The other host receives no request at all, although discovery and the listings named it.
        QVERIFY(other.requests().empty());
        // Every request stayed on the root, on the well-known address or inside the book.
        for (const FakeServer::Request &request : hostile.requests())
            QVERIFY2(request.path == "/" || request.path == "/.well-known/carddav" || request.path.startsWith("/u/book/"),
                     request.path.constData());
    }

    void aCardFromAnotherClientAppearsAndKeepsWhatHasNoColumn()
    {
        Local local;
        // Next to lines the book has fields for, the card holds a birthday, a second address and
        // categories, which it has no field for.
        QCOMPARE(server->put("ann.vcf", vcard("ann-1", "Ann Lee",
                                              "TEL;TYPE=CELL:555 100\r\nEMAIL:ann@example.org\r\nBDAY:1990-01-02\r\n"
                                              "ADR;TYPE=HOME:;;1 Elm St;Leeds;;LS1;UK\r\n"
                                              "ADR;TYPE=WORK:;;9 Mill Rd;York;;YO1;UK\r\nCATEGORIES:friends\r\n")),
                 201);
        Result r = syncOnce(local, *server);
        QCOMPARE(r.addedHere, 1);
        Contact ann = local.byName("Ann Lee");
        QCOMPARE(ann.text(Field::mobile), QStringLiteral("555 100"));
        QCOMPARE(ann.text(Field::email), QStringLiteral("ann@example.org"));
        QCOMPARE(ann.text(Field::ad1), QStringLiteral("1 Elm St"));
        QCOMPARE(ann.text(Field::addlInfo), QString()); // the birthday and the work address stay in the card

        // Two edits; the next sync must write them into the card without dropping the lines that
        // have no field.
        local.save("Ann Lee", Field::city, "Bradford");
        local.save("Ann Lee", Field::homeNo, "555 200");
        r = syncOnce(local, *server);
        QCOMPARE(r.changedThere, 1);
        const QByteArray card = server->get("ann.vcf");
        for (const char *kept : {"BDAY:1990-01-02", "9 Mill Rd;York", "CATEGORIES:friends", "UID:ann-1", "FN:Ann Lee",
                                 "555 100", "Bradford", "555 200"})
            QVERIFY2(card.contains(kept), card.constData());
        // Leeds was the HOME address's city, replaced by the edit, while the WORK address stays.
        QVERIFY2(!card.contains("Leeds"), card.constData());
        // A third sync finds nothing, so the written card reads back as it is stored here.
        QCOMPARE(syncOnce(local, *server).line(), kNothing);
        QCOMPARE(local.book->all().size(), size_t(1));
    }

    // A change made here is written into the line it was read from, so a
    // later change of another client to something else does not undo it.
    void aChangeHereOutlivesAnotherClientsChangeToTheCard()
    {
        Local local;
        // Two mobiles, one of them grouped and one with PREF=1; two e-mails and two addresses, the
        // work ones preferred.
        QCOMPARE(server->put("ann.vcf", vcard("ann-1", "Ann Lee",
                                              "item1.TEL;type=CELL;type=VOICE:555 100\r\nitem1.X-ABLabel:_$!<Mobile>!$_\r\n"
                                              "TEL;TYPE=CELL;PREF=1:555 101\r\n"
                                              "EMAIL;TYPE=INTERNET,HOME:ann@home.example\r\n"
                                              "EMAIL;TYPE=INTERNET,WORK,PREF:ann@work.example\r\n"
                                              "ADR;TYPE=HOME:;;1 Elm St;Leeds;;LS1;UK\r\n"
                                              "ADR;TYPE=WORK;PREF=1:;;9 Mill Rd;York;;YO1;UK\r\nNOTE:first\r\n")),
                 201);
        syncOnce(local, *server);
        // The mobile read is the preferred one.
        QCOMPARE(local.byName("Ann Lee").text(Field::mobile), QStringLiteral("555 101"));
        local.save("Ann Lee", Field::mobile, "555 999");
        local.save("Ann Lee", Field::email, "ann@new.example");
        local.save("Ann Lee", Field::ad1, "10 Mill Rd");
        QCOMPARE(syncOnce(local, *server).changedThere, 1);
        QByteArray card = server->get("ann.vcf");
        // The preferred lines' old values are gone, replaced by the edits.
        for (const char *gone : {"555 101", "ann@work.example", "9 Mill Rd"})
            QVERIFY2(!card.contains(gone), card.constData());
        // Each line that was not read stays exactly once, the grouped mobile among them, and the
        // work address keeps its city after the new street.
        for (const char *kept : {"item1.TEL", "555 100", "ann@home.example", "1 Elm St", "10 Mill Rd;York"})
            QVERIFY2(card.count(kept) == 1, card.constData());

        // replace changes card in place; another client now edits only the note.
        QCOMPARE(server->put("ann.vcf", card.replace("NOTE:first", "NOTE:second")), 201);
        // The note change comes in, and the three values set here must still be read from their
        // lines.
        QCOMPARE(syncOnce(local, *server).changedHere, 1);
        const Contact ann = local.byName("Ann Lee");
        QCOMPARE(ann.text(Field::mobile), QStringLiteral("555 999"));
        QCOMPARE(ann.text(Field::email), QStringLiteral("ann@new.example"));
        QCOMPARE(ann.text(Field::ad1), QStringLiteral("10 Mill Rd"));
        QCOMPARE(ann.text(Field::addlInfo), QStringLiteral("second"));
        QCOMPARE(syncOnce(local, *server).line(), kNothing);
    }

    void aContactSavedHereReadsBackFieldByField()
    {
        Local local;
        // full fills every field, so each of them makes the round trip.
        local.book->save(full("Ann Lee"));
        QCOMPARE(syncOnce(local, *server).addedThere, 1);
        const QStringList cards = server->cards();
        QCOMPARE(cards.size(), 1);
        // The only card on the server, read as an import would read it.
        const Contact there = onServer(*server, cards.front());
        // The name is looked up in capitals, as the book stores it.
        const Contact here = asStored(local.byName("ANN LEE"));
        for (int f = 0; f < kFieldCount; ++f)
            QCOMPARE(there.text(Field(f)), here.text(Field(f)));
        QCOMPARE(syncOnce(local, *server).line(), kNothing);
    }

    // Imported contacts keep what their cards said once synced: one the
    // server has too (paired by name) joins the server's card, one it has
    // not goes up in its own card; both cards reach the server whole.
    void importedCardsGoToTheServerWhole()
    {
        Local local;
        // The server already has a card for the first contact; the import brings that contact with
        // more lines, plus a second contact the server lacks.
        QCOMPARE(server->put("bob.vcf", vcard("bob-1", "Bob Hay", "EMAIL:bob@example.org\r\n")), 201);
        const QByteArray imported =
            vcard("bob-import", "Bob Hay", "BDAY:1970-01-02\r\nEMAIL:bob@example.org\r\nTEL;TYPE=FAX:555 300\r\n") +
            vcard("cy-import", "Cy Ng", "BDAY:1980-03-04\r\nTEL;TYPE=CELL:555 400\r\nTEL;TYPE=WORK:555 401\r\n");
        // Existing contacts are changed by the import, and their extra lines stay in the kept
        // card.
        interop::importContacts(*local.book, interop::readVCards(imported, interop::Extras::leftInCard),
                                ContactBook::OnExisting::change);
        const Result r = syncOnce(local, *server);
        // The paired contact's card is changed and the other contact's is added.
        QCOMPARE(r.addedThere, 1);
        QCOMPARE(r.changedThere, 1);
        QCOMPARE(syncOnce(local, *server).line(), kNothing);
        QCOMPARE(localNames(local), serverNames(*server));
        struct Expected {
            const char *name, *file;
            QList<QByteArray> lines;
        };
        QStringList cards = server->cards();
        // With the known card removed from the list, the added card's name is the only entry left.
        QVERIFY(cards.removeOne("bob.vcf"));
        for (const Expected &e : {Expected{"Bob Hay", "bob.vcf", {"UID:bob-1", "EMAIL:bob@example.org", "BDAY:1970-01-02", "555 300"}},
                                  Expected{"Cy Ng", nullptr, {"BDAY:1980-03-04", "555 400", "555 401"}}}) {
            const QByteArray there = server->get(e.file ? QString::fromLatin1(e.file) : cards.value(0));
            // keptCard is the card the book keeps for a contact; the none fallback makes every
            // count below fail when there is no card.
            const QByteArray here = local.book->keptCard(local.byName(e.name).id).value_or("none");
            for (const QByteArray &line : e.lines) {
                QVERIFY2(there.count(line) == 1, there.constData());
                QVERIFY2(here.count(line) == 1, here.constData());
            }
            QVERIFY2(!there.contains("-import"), there.constData()); // a UID of its own, none two contacts send
        }
    }

    // An import over a synced contact gives it another card: the next sync
    // joins that card with the server's, changed meanwhile or not, as at a
    // first sync: ours stays, the server's other values are noted, and the
    // card on the server keeps what either card said.
    void anImportOverASyncedContactLosesNeitherSide_data()
    {
        QTest::addColumn<bool>("changedThere");
        QTest::newRow("server as synced") << false;
        QTest::newRow("server changed too") << true;
    }
    void anImportOverASyncedContactLosesNeitherSide()
    {
        QFETCH(bool, changedThere);
        Local local;
        // The photo line has no field here, so it survives only if the card is joined rather than
        // rebuilt.
        const QByteArray photo = "PHOTO;VALUE=uri:https://example.org/ann.jpg\r\n";
        QCOMPARE(server->put("ann.vcf", vcard("ann-1", "Ann Lee", photo + "ADR:;;;Leeds;;;\r\nEMAIL:ann@example.org\r\n")), 201);
        syncOnce(local, *server);
        // The import sets the city to Oslo and adds a birthday, under a UID of its own.
        const QByteArray imported = vcard("ann-import", "Ann Lee", "ADR:;;;Oslo;;;\r\nBDAY:1970-01-02\r\n");
        interop::importContacts(*local.book, interop::readVCards(imported, interop::Extras::leftInCard),
                                ContactBook::OnExisting::change);
        QCOMPARE(local.byName("Ann Lee").text(Field::city), QStringLiteral("Oslo"));
        if (changedThere)
            QVERIFY(server->put("ann.vcf", vcard("ann-1", "Ann Lee", photo + "ADR:;;;Leeds;;;\r\nEMAIL:new@example.org\r\n")) / 100 == 2);
        QCOMPARE(syncOnce(local, *server).changedThere, 1);
        QCOMPARE(syncOnce(local, *server).line(), kNothing);

        const Contact ann = local.byName("Ann Lee");
        QCOMPARE(ann.text(Field::city), QStringLiteral("Oslo"));
        // The server's city, which lost, is noted in the contact's note.
        QVERIFY2(ann.text(Field::addlInfo).contains("Leeds"), qPrintable(ann.text(Field::addlInfo)));
        // The server's new e-mail is noted only in the row where the server changed it.
        QCOMPARE(ann.text(Field::addlInfo).contains("new@example.org"), changedThere);
        const QByteArray there = server->get("ann.vcf");
        // The card keeps the server's UID and photo, takes the imported city and birthday, and
        // keeps the e-mail held here, each exactly once.
        for (const char *line : {"UID:ann-1", "ann.jpg", ";Oslo;", "BDAY:1970-01-02", "ann@example.org"})
            QVERIFY2(there.count(line) == 1, there.constData());
        // The import does not produce a second contact.
        QCOMPARE(local.book->all().size(), size_t(1));
    }

    // A book synced by the version that kept each card in the sync's own
    // table: at the first opening of the sync state the cards move into the
    // kept cards, one beside a card of the contact's own (an import's)
    // joined with it, and the next sync finds nothing to do.
    void cardsKeptByTheSyncMoveInOnce()
    {
        Local local;
        QCOMPARE(server->put("ann.vcf", vcard("ann-1", "Ann Lee", "TEL;TYPE=CELL:555 100\r\nTEL;TYPE=WORK:555 200\r\n")),
                 201);
        QCOMPARE(server->put("bob.vcf", vcard("bob-1", "Bob Hay", "EMAIL:bob@example.org\r\n")), 201);
        // Both cards come in, each one noted as a kept card.
        QCOMPARE(syncOnce(local, *server).addedHere, 2);
        const int64_t annId = local.byName("Ann Lee").id, bobId = local.byName("Bob Hay").id;
        const QByteArray annsCard = local.book->keptCard(annId).value_or("none");
        // The kept card carries lines that have no field, such as the work phone.
        QVERIFY2(annsCard.contains("TEL;TYPE=WORK:555 200"), annsCard.constData());
        const QByteArray bobsOwn = vcard("bob-import", "Bob Hay", "BDAY:1970-01-02\r\nEMAIL:bob@example.org\r\n");
        // The href of a card whose contact is gone, under the collection path.
        const QString gone = server->collection().path() + "gone.vcf";
        // The earlier layout, its cards where they were; Bob also kept the
        // card he was imported from, and a card's contact was removed.
        Database &db = local.book->database();
        // Rebuilds the earlier layout: the trigger is dropped, the sync table gets a card column
        // filled from the kept cards and its index back, and then the kept cards are emptied.
        db.exec("drop trigger zendrel_sync_removed;"
                "create table old (href text primary key, uid text not null, etag text not null, card text not null,"
                "    hash text not null, contact_id integer);"
                "insert into old select s.href, s.uid, s.etag, k.card, s.hash, s.contact_id"
                "    from zendrel_sync_card s join zendrel_card k on k.contact_id = s.contact_id;"
                "drop table zendrel_sync_card;"
                "alter table old rename to zendrel_sync_card;"
                "create index zendrel_sync_card_contact on zendrel_sync_card (contact_id);"
                "delete from zendrel_card;");
        // The second contact keeps the card it was imported from.
        Statement own(db, "insert into zendrel_card (contact_id, card) values (?1, ?2)");
        own.bind(1, bobId);
        own.bind(2, std::string_view(bobsOwn.constData(), size_t(bobsOwn.size())));
        own.step();
        // A sync row with no contact, under the gone card's href.
        Statement removed(db, "insert into zendrel_sync_card values (?1, 'gone-1', '\"9\"', 'BEGIN:VCARD', 'h', null)");
        removed.bind(1, gone.toStdString());
        removed.step();
        // A dump of the book file, to show that opening the sync state leaves it as it was.
        const QStringList before = local.file.dump();

        // Opening the state performs the move.
        SyncState opened(db);
        // The card column is gone from the sync table.
        QVERIFY(!Statement(db, "select 1 from pragma_table_info('zendrel_sync_card') where name = 'card'").step());
        QCOMPARE(local.book->keptCard(annId), annsCard);
        const QByteArray bob = local.book->keptCard(bobId).value_or("none");
        // The second contact's kept card is its import joined with the sync's card: the server's
        // UID, the shared e-mail and the import's birthday, each once.
        for (const char *line : {"UID:bob-1", "EMAIL:bob@example.org", "BDAY:1970-01-02"})
            QCOMPARE(bob.count(line), 1);
        Statement count(db, "select count(*) from zendrel_card");
        count.step();
        // Two kept cards; the row without a contact brings none.
        QCOMPARE(count.integer(0), int64_t(2));
        QCOMPARE(local.file.dump(), before);
        QCOMPARE(SyncState(db).cards().size(), size_t(3)); // opened again: nothing more to move

        QCOMPARE(syncOnce(local, *server).line(), kNothing);
        QCOMPARE(local.file.dump(), before);
    }

    void deletesGoBothWays()
    {
        Local local;
        // Two full contacts go up; after that, deletes are tried in each direction.
        local.book->save(full("Ann Lee"));
        local.book->save(full("Bob Hay"));
        syncOnce(local, *server);
        QCOMPARE(server->cards().size(), 2);

        local.book->remove(local.byName("Ann Lee"));
        Result r = syncOnce(local, *server);
        QCOMPARE(r.deletedThere, 1);
        QCOMPARE(serverNames(*server), QStringList{"BOB HAY"});
        // Once the delete has reached the server, no tombstone is left behind.
        QVERIFY(SyncState(local.book->database()).tombstones().empty());

        // Removing the last card on the server must remove the last contact here.
        QCOMPARE(server->remove(server->cards().front()), 200);
        r = syncOnce(local, *server);
        QCOMPARE(r.deletedHere, 1);
        QVERIFY(local.book->all().empty());
        QCOMPARE(syncOnce(local, *server).line(), kNothing);
    }

    void changesOnBothSidesLoseNeither_data()
    {
        QTest::addColumn<QString>("here");  // city, or "delete"
        QTest::addColumn<QByteArray>("there"); // lines added to the card, or "delete"
        QTest::addColumn<QStringList>("cities"); // of the contacts kept, on both sides in the end
        // Edits to different fields merge: the server's new e-mail comes in, the city set here
        // goes up, and no conflict is counted.
        QTest::newRow("other fields") << "Oslo" << QByteArray("ADR:;;;Leeds;;;\r\nEMAIL:new@example.org\r\n") << QStringList{"Oslo"};
        // Both sides changed the city, so one copy of each is kept.
        QTest::newRow("the same field") << "Oslo" << QByteArray("ADR:;;;Bergen;;;\r\n") << QStringList{"Bergen", "Oslo"};
        // A delete that meets a change keeps the changed side.
        QTest::newRow("deleted here, changed there") << "delete" << QByteArray("ADR:;;;Bergen;;;\r\n") << QStringList{"Bergen"};
        QTest::newRow("changed here, deleted there") << "Oslo" << QByteArray("delete") << QStringList{"Oslo"};
    }
    void changesOnBothSidesLoseNeither()
    {
        QFETCH(QString, here);
        QFETCH(QByteArray, there);
        QFETCH(QStringList, cities);
        Local local;
        // Both sides start from the same synced card, with city Leeds.
        QCOMPARE(server->put("ann.vcf", vcard("ann-1", "Ann Lee", "ADR:;;;Leeds;;;\r\nNOTE:first\r\n")), 201);
        syncOnce(local, *server);

        if (here == "delete")
            local.book->remove(local.byName("Ann Lee"));
        else
            local.save("Ann Lee", Field::city, here);
        if (there == "delete")
            QCOMPARE(server->remove("ann.vcf"), 200);
        else
            QCOMPARE(server->put("ann.vcf", vcard("ann-1", "Ann Lee", there + "NOTE:first\r\n")), 201);
        Result r = syncOnce(local, *server);
        // A conflict is counted when both cities are kept or a delete met a change; the
        // other-fields row counts none.
        QCOMPARE(r.conflicts, cities.size() > 1 || here == "delete" || there == "delete" ? 1 : 0);
        syncOnce(local, *server); // a copy made here goes up now
        QCOMPARE(syncOnce(local, *server).line(), kNothing);

        QStringList localCities, serverCities;
        for (const Contact &c : local.book->all()) {
            localCities << c.text(Field::city);
            QCOMPARE(c.text(Field::name), QStringLiteral("ANN LEE"));
            // The copy holding the server's city carries a note that starts with Kept by sync.
            if (cities.size() > 1 && c.text(Field::city) == "Bergen")
                QVERIFY2(c.text(Field::addlInfo).startsWith("Kept by sync"), qPrintable(c.text(Field::addlInfo)));
        }
        for (const QString &card : server->cards())
            serverCities << onServer(*server, card).text(Field::city);
        localCities.sort();
        serverCities.sort();
        QCOMPARE(localCities, cities);
        QCOMPARE(serverCities, cities);
        // In the other-fields row, the server's e-mail reached the book and stays on the card.
        if (QTest::currentDataTag() == QLatin1String("other fields")) {
            QCOMPARE(local.byName("Ann Lee").text(Field::email), QStringLiteral("new@example.org"));
            QVERIFY(server->get("ann.vcf").contains("new@example.org"));
        }
    }

    void anUploadMeetingAChangedCardMergesInsteadOfOverwriting()
    {
        Local local;
        // Two cards are synced and then both changed here.
        QCOMPARE(server->put("ann.vcf", vcard("ann-1", "Ann Lee")), 201);
        QCOMPARE(server->put("bob.vcf", vcard("bob-1", "Bob Hay")), 201);
        syncOnce(local, *server);
        local.save("Ann Lee", Field::city, "Oslo");
        local.save("Bob Hay", Field::city, "Oslo");
        // Once the first card has gone up, another client changes the one
        // still waiting, after the sync listed the server's changes.
        QString changedThere;
        // The callback runs while the sync works; the first time it finds a card on the server
        // that still lacks Oslo, that card's upload has not happened yet, and another client
        // rewrites it with an e-mail.
        syncOnce(local, *server, [&](int, int) {
            for (const QString name : {"ann.vcf", "bob.vcf"})
                if (changedThere.isEmpty() && !server->get(name).contains("Oslo")) {
                    changedThere = name;
                    const QByteArray fn = name == "ann.vcf" ? "Ann Lee" : "Bob Hay";
                    // The first three letters of the file name plus -1 give the card's own UID
                    // again, so the rewrite stays the same card.
                    QCOMPARE(server->put(name, vcard(name.left(3) + "-1", fn, "EMAIL:x@example.org\r\n")), 201);
                }
        });
        QVERIFY(!changedThere.isEmpty());
        const QByteArray card = server->get(changedThere);
        // The card that met the change holds both the city sent up and the other client's e-mail.
        QVERIFY2(card.contains("Oslo") && card.contains("x@example.org"), card.constData());
        // The e-mail reached the book as well.
        QCOMPARE(local.byName(changedThere == "ann.vcf" ? "Ann Lee" : "Bob Hay").text(Field::email),
                 QStringLiteral("x@example.org"));
        QCOMPARE(syncOnce(local, *server).line(), kNothing);
    }

    void aSecondSyncOfTheBookWhileOneRunsChangesNothing()
    {
        Local local;
        // One contact here and one card there, so the first sync has work on both sides.
        local.book->save(full("Ann Lee"));
        QCOMPARE(server->put("bob.vcf", vcard("bob-1", "Bob Hay")), 201);
        // The second starts while the first waits for the server, as a
        // window's timer would; another program meets the same lock file.
        QString second;
        // The inner sync runs from the progress callback while the outer one holds the lock; only
        // the callback's first call tries it.
        syncOnce(local, *server, [&](int, int) {
            if (second.isEmpty())
                second = failureOf([&] { syncOnce(local, *server); });
        });
        QVERIFY2(second.contains("Another sync of this address book is running"), qPrintable(second));
        // The first sync still finished in both directions.
        QCOMPARE(localNames(local), (QStringList{"ANN LEE", "BOB HAY"}));
        QCOMPARE(serverNames(*server), (QStringList{"ANN LEE", "BOB HAY"}));
        QCOMPARE(syncOnce(local, *server).line(), kNothing);
    }

    void aSyncCutOffLosesNothingAndTheNextCompletesIt_data()
    {
        QTest::addColumn<bool>("sending");
        QTest::newRow("while sending") << true;
        QTest::newRow("while fetching") << false;
    }
    void aSyncCutOffLosesNothingAndTheNextCompletesIt()
    {
        QFETCH(bool, sending);
        Local local;
        QStringList names;
        // 1000 zero-padded names, PERSON 0000 to PERSON 0999, already in sorted order, so they
        // compare directly with the sorted lists.
        for (int i = 0; i < 1000; ++i)
            names << QStringLiteral("PERSON %1").arg(i, 4, 10, QLatin1Char('0'));
        if (sending) {
            // When sending, the contacts are here and must be uploaded; when fetching, the cards
            // are written into the stopped server's storage as PERSON-0000.vcf onward.
            local.file.addNamed(names);
            local.book->reload();
        } else {
            server->stop();
            for (const QString &n : names)
                server->writeStored(QString(n).replace(' ', '-') + ".vcf", vcard(n, n));
            QVERIFY(server->start());
        }
        const QString failure = failureOf([&] {
            syncOnce(local, *server, [&](int done, int total) {
                // With a total of 1000 the server goes down at step 500; later calls find it
                // already stopped and return.
                if (done >= total / 2)
                    server->stop();
            });
        });
        // The cut shows up as an unreachable server.
        QVERIFY2(failure.contains("could not be reached"), qPrintable(failure));
        QVERIFY(server->start());
        // One more sync after the restart completes the rest.
        syncOnce(local, *server);
        QCOMPARE(localNames(local), names);
        QCOMPARE(serverNames(*server), names);
        QCOMPARE(syncOnce(local, *server).line(), kNothing);
    }

    void aBigChangeStopsBeforeItWritesAndGoesOnWhenAllowed_data()
    {
        // change picks what happens between the two syncs, asks says whether the sync must stop
        // for permission, and left is how many contacts remain here once it goes on.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("contacts");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<int>("left"); // contacts here once it went on
        QTest::newRow("emptied") << "emptied" << 20 << true << 0;
        QTest::newRow("reset") << "reset" << 20 << true << 0;
        QTest::newRow("replaced") << "replaced" << 20 << true << 20;
        QTest::newRow("reset, a small book") << "reset" << 3 << true << 0;
        // Four deletions out of twenty pass without asking, leaving 16.
        QTest::newRow("a few deleted") << "few" << 20 << false << 16;
        QTest::newRow("deleted here") << "here" << 20 << true << 0;
        QTest::newRow("changed there") << "changed" << 20 << true << 20;
    }
    void aBigChangeStopsBeforeItWritesAndGoesOnWhenAllowed()
    {
        QFETCH(QString, change);
        QFETCH(int, contacts);
        QFETCH(bool, asks);
        QFETCH(int, left);
        Local local;
        QStringList names;
        for (int i = 0; i < contacts; ++i)
            names << QStringLiteral("PERSON %1").arg(i, 2, 10, QLatin1Char('0'));
        local.file.addNamed(names);
        local.book->reload();
        QCOMPARE(syncOnce(local, *server).addedThere, contacts);

        const QStringList cards = server->cards();
        if (change == "emptied" || change == "few")
            for (const QString &card : cards.mid(0, change == "few" ? 4 : contacts))
                QCOMPARE(server->remove(card), 200);
        // reset deletes and recreates the collection; replaced then fills it with twenty unrelated
        // cards.
        if (change == "reset" || change == "replaced")
            QVERIFY(server->resetAddressBook());
        if (change == "replaced")
            for (int i = 0; i < contacts; ++i)
                QCOMPARE(server->put(QStringLiteral("o%1.vcf").arg(i), vcard(QStringLiteral("o%1").arg(i), QStringLiteral("Other %1").arg(i))), 201);
        if (change == "changed")
            for (const QString &card : cards)
                QCOMPARE(server->put(card, server->get(card).replace("END:VCARD", "NOTE:changed\r\nEND:VCARD")), 201);
        if (change == "here")
            for (const Contact &c : local.book->all())
                local.book->remove(c);
        // Snapshots of both sides, to show that the refused sync wrote nothing.
        const QStringList here = localNames(local), there = serverNames(*server);
        if (asks) {
            try {
                // If run returns, QFAIL ends the test; a BigChange thrown first skips it.
                QFAIL(qPrintable("the sync went on: " + syncOnce(local, *server).line()));
            } catch (const carddav::BigChange &e) {
                // With 20 contacts, changed expects delete 0 and overwrite 20 of the 20 contacts
                // here; here expects delete 0 and overwrite 0 of the 0 here and delete 20 on the
                // server; emptied expects delete 20 and overwrite 0 of the 20.
                const int deleteThere = change == "here" ? contacts : 0, overwrite = change == "changed" ? contacts : 0;
                QVERIFY2(e.text().contains(QStringLiteral("delete %1 and overwrite %2 of the %3 contacts here, and "
                                                          "delete %4 contacts on the server")
                                               .arg(contacts - deleteThere - overwrite)
                                               .arg(overwrite)
                                               .arg(here.size())
                                               .arg(deleteThere)),
                         qPrintable(e.text()));
                // The reset or replaced hint appears only for those two changes.
                QCOMPARE(e.text().contains("reset or replaced"), change == "reset" || change == "replaced");
            }
            QCOMPARE(localNames(local), here);
            QCOMPARE(serverNames(*server), there);
        }
        CardDavClient client({server->root(), RadicaleServer::user(), RadicaleServer::password()});
        carddav::Synchronizer going(*local.book, client, server->collection(), RadicaleServer::user());
        // The same change is now allowed and runs through.
        going.allowBigChanges();
        going.run();
        QCOMPARE(syncOnce(local, *server).line(), kNothing);
        QCOMPARE(localNames(local), serverNames(*server));
        QCOMPARE(local.book->all().size(), size_t(left));
    }

    void anAnswerTooSlowOrTooLargeIsGivenUp()
    {
        // One byte at a time, each well within any wait for the next.
        FakeServer slow([](const FakeServer::Request &) {
            // 1000 spaces sent one every 20 ms take about 20 seconds, far beyond the 2-second
            // total.
            FakeServer::Answer a = FakeServer::multistatus(QByteArray(1000, ' '));
            a.dripMs = 20;
            return a;
        });
        CardDavClient patient({slow.root(), RadicaleServer::user(), RadicaleServer::password()});
        // Two seconds for the whole answer, and 1 << 20 bytes, 1 MB, as the largest answer.
        patient.setLimits({std::chrono::seconds(2), 1 << 20});
        QString failure = failureOf([&] { patient.discover(); });
        QVERIFY2(failure.contains("did not send its whole answer within 2 seconds"), qPrintable(failure));

        Local local;
        // 2 << 20 bytes of photo data, 2 MB, put the card over the 1 MB limit.
        QCOMPARE(server->put("big.vcf", vcard("big-1", "Big Photo", "PHOTO;ENCODING=b;TYPE=JPEG:" +
                                                                       QByteArray(2 << 20, 'A') + "\r\n")),
                 201);
        CardDavClient small({server->root(), RadicaleServer::user(), RadicaleServer::password()});
        small.setLimits({std::chrono::minutes(5), 1 << 20});
        failure = failureOf([&] { carddav::Synchronizer(*local.book, small, server->collection(), RadicaleServer::user()).run(); });
        QVERIFY2(failure.contains("sent an answer larger than 1 MB"), qPrintable(failure));
        // The oversized answer stopped the sync before any contact was added.
        QVERIFY(local.book->all().empty());
        QCOMPARE(syncOnce(local, *server).addedHere, 1); // within the usual limits
    }

    void aRefusedSyncSaysWhyAndChangesNothing_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("reason");
        // radicale is the real server with a wrong password, http is a plain web server with no
        // CardDAV, and none is a free port nothing listens on.
        QTest::newRow("wrong password") << "radicale" << "refused the user name or password";
        QTest::newRow("not a contacts server") << "http" << "HTTP status";
        QTest::newRow("nothing there") << "none" << "could not be reached";
    }
    void aRefusedSyncSaysWhyAndChangesNothing()
    {
        QFETCH(QString, server);
        QFETCH(QString, reason);
        Local local;
        local.book->save(full("Ann Lee"));
        QFile file(local.file.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The book file's bytes beforehand, to show that the failed syncs left it as it was.
        const QByteArray before = file.readAll();
        file.close();

        QProcess web;
        QUrl root = this->server->root();
        if (server != "radicale") {
            // A free port; for none, nothing is started on it.
            const int port = testing::freePort();
            root = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
            if (server == "http") {
                QTemporaryDir empty;
                // Python's http.server serves an empty folder on that port.
                web.start("python3", {"-m", "http.server", "--bind", "127.0.0.1", "--directory", empty.path(),
                                      QString::number(port)});
                QVERIFY(web.waitForStarted());
                // Waits up to 10 s for output, or goes on while the process runs.
                QVERIFY(web.waitForReadyRead(10000) || web.state() == QProcess::Running);
            }
        }
        // The password is wrong in every row; only the real server checks it.
        CardDavClient client({root, RadicaleServer::user(), "wrong"});
        const QUrl collection = root.resolved(QUrl("/alice/contacts/"));
        // Each row is tried both through discovery and through a sync.
        for (bool discovering : {true, false}) {
            const QString failure = failureOf([&] {
                if (discovering)
                    client.discover();
                else
                    carddav::Synchronizer(*local.book, client, collection, RadicaleServer::user()).run();
            });
            // For the plain web server, discovery may report that no address book was found
            // instead.
            QVERIFY2(failure.contains(reason) || (discovering && server == "http" && failure.contains("No address book")),
                     qPrintable(failure));
        }
        web.kill();
        web.waitForFinished();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == before);
        // No sync state was created in the database.
        QVERIFY(!SyncState::present(local.book->database()));
    }

    void tenThousandContacts()
    {
        Local local;
        server->stop();
        // 10000 cards are written into storage while the server is stopped, each with a mobile and
        // an address.
        for (int i = 0; i < 10000; ++i)
            server->writeStored(QStringLiteral("c%1.vcf").arg(i),
                                vcard(QStringLiteral("c%1").arg(i), QStringLiteral("Person %1").arg(i),
                                      "TEL;TYPE=CELL:555 " + QByteArray::number(i) + "\r\nADR:;;1 Elm St;Leeds;;LS1;UK\r\n"));
        QVERIFY(server->start());
        // Radicale reads every new card at its first listing and notes each
        // card's history at its first sync-collection REPORT; both in one
        // request may take it longer than the client waits on a busy machine.
        QCOMPARE(server->cards().size(), 10000);
        QElapsedTimer clock;
        clock.start();
        // All 10000 cards come in on the first sync.
        QCOMPARE(syncOnce(local, *server).addedHere, 10000);
        // The times are logged, not checked.
        qInfo("first sync of 10,000: %lld ms", clock.restart());
        QCOMPARE(syncOnce(local, *server).line(), kNothing);
        qInfo("sync with nothing changed: %lld ms", clock.elapsed());
        QCOMPARE(local.book->all().size(), size_t(10000));
    }
};

// Runs the slots under a core application, with init and cleanup around each one.
QTEST_GUILESS_MAIN(TestSync)
#include "test_sync.moc"
