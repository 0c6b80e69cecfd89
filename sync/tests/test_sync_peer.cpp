// Sync beside another client of the same Radicale address book: vdirsyncer,
// keeping the cards as .vcf files in a folder. What that client wrote and
// the book has no column for must come back to it untouched.

#include "sync/tests/local_book.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using store::Field;
using testing::LocalBook;
using testing::RadicaleServer;

namespace {

// vdirsyncer with its folder of cards paired with the server's address book.
class Vdirsyncer {
public:
    explicit Vdirsyncer(const RadicaleServer &server)
    {
        QDir().mkpath(folder());
        QFile config(dir_.filePath(QStringLiteral("config")));
        if (config.open(QIODevice::WriteOnly))
            config.write(QStringLiteral(R"([general]
status_path = "%1"
[pair book]
a = "here"
b = "server"
collections = null
[storage here]
type = "filesystem"
path = "%2"
fileext = ".vcf"
[storage server]
type = "carddav"
url = "%3"
username = "%4"
password = "%5"
)")
                         .arg(dir_.filePath(QStringLiteral("status")), folder(), server.collection().toString(),
                              RadicaleServer::user(), RadicaleServer::password())
                         .toUtf8());
    }
    QString folder() const { return dir_.filePath(QStringLiteral("cards")); }

    // What went wrong with "vdirsyncer discover" and "vdirsyncer sync";
    // empty when both did their work.
    QString sync()
    {
        if (!discovered_) {
            if (QString failure = run({QStringLiteral("discover")}, QByteArray("y\n").repeated(20));
                !failure.isEmpty())
                return failure;
            discovered_ = true;
        }
        return run({QStringLiteral("sync")});
    }

    // The cards in its folder by their UID, each as its unfolded lines.
    QMap<QString, QStringList> cards() const
    {
        QMap<QString, QStringList> byUid;
        for (const QString &name : QDir(folder()).entryList({QStringLiteral("*.vcf")}, QDir::Files)) {
            const QStringList lines = unfolded(read(name));
            for (const QString &line : lines)
                if (line.startsWith(QLatin1String("UID:")))
                    byUid.insert(line.mid(4), lines);
        }
        return byUid;
    }
    QString fileOf(const QString &uid) const
    {
        for (const QString &name : QDir(folder()).entryList({QStringLiteral("*.vcf")}, QDir::Files))
            if (unfolded(read(name)).contains(QStringLiteral("UID:") + uid))
                return name;
        return {};
    }
    QByteArray read(const QString &name) const
    {
        QFile f(QDir(folder()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool write(const QString &name, const QByteArray &card) const
    {
        QFile f(QDir(folder()).filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(card) == card.size();
    }

    static QStringList unfolded(const QByteArray &card)
    {
        QString text = QString::fromUtf8(card);
        text.replace(QRegularExpression(QStringLiteral("\r?\n[ \t]")), QString());
        return text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    }

private:
    QString run(const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess process;
        process.start(QStringLiteral("vdirsyncer"),
                      QStringList{QStringLiteral("-c"), dir_.filePath(QStringLiteral("config"))} + arguments);
        if (!process.waitForStarted())
            return QStringLiteral("vdirsyncer could not be started: ") + process.errorString();
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode())
            return QStringLiteral("vdirsyncer %1 failed: %2%3")
                .arg(arguments.join(' '), QString::fromUtf8(process.readAllStandardOutput()),
                     QString::fromUtf8(process.readAllStandardError()));
        return {};
    }

    QTemporaryDir dir_;
    bool discovered_ = false;
};

// The cards of the server's address book by their UID, each as its unfolded lines.
QMap<QString, QStringList> serverCards(RadicaleServer &server)
{
    QMap<QString, QStringList> byUid;
    for (const QString &name : server.cards()) {
        const QStringList lines = Vdirsyncer::unfolded(server.get(name));
        for (const QString &line : lines)
            if (line.startsWith(QLatin1String("UID:")))
                byUid.insert(line.mid(4), lines);
    }
    return byUid;
}

// Written as other programs write them: grouped lines with labels, several
// lines of a kind with types and preferences, a photo, lines we have no
// column for, and one card of vCard 4.0 with its phones as tel: addresses.
const QByteArray kAnn =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann-1\r\nFN:Ann Lee\r\nN:Lee;Ann;;;\r\n"
    "item1.TEL;type=CELL;type=VOICE;type=pref:+44 7700 900123\r\nitem1.X-ABLabel:_$!<Mobile>!$_\r\n"
    "TEL;TYPE=HOME:+44 113 496 0000\r\nTEL;TYPE=WORK,VOICE:+44 113 496 0999\r\n"
    "EMAIL;TYPE=INTERNET,HOME;TYPE=pref:ann@home.example\r\nEMAIL;TYPE=INTERNET,WORK:ann@work.example\r\n"
    "item2.EMAIL:ann@other.example\r\nitem2.X-ABLabel:Other\r\n"
    "ADR;TYPE=HOME;TYPE=pref:;;1 Elm St;Leeds;;LS1 4AP;United Kingdom\r\n"
    "ADR;TYPE=WORK:;;9 Mill Rd;York;;YO1 7HH;United Kingdom\r\n"
    "BDAY:1990-01-02\r\nORG:Acme Ltd;Sales\r\nTITLE:Buyer\r\nCATEGORIES:friends,work\r\n"
    "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsKCwsN\r\n"
    " DhIQDQ4RDgsLEBYQERMUFRUVDA8XGBYUGBIUFRT/wAALCAABAAEBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAACf/EABQQAQAAAAAAAAAAAA\r\n"
    " AAAAAAAAD/2gAIAQEAAD8AKp//2Q==\r\n"
    "X-SOCIALPROFILE;TYPE=twitter:https://example.org/ann\r\nX-ANNIVERSARY:2015-06-20\r\n"
    "URL:https://ann.example.org\r\nNOTE:Met at the fair\\, 2019\r\nEND:VCARD\r\n";
const QByteArray kBob = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\r\n"
                        "FN:Bob Hay\r\nN:Hay;Bob;;;\r\n"
                        "TEL;VALUE=uri;TYPE=\"cell,voice\";PREF=1:tel:+1-555-555-5555\r\n"
                        "TEL;VALUE=uri;TYPE=home:tel:+1-555-555-1212\r\nEMAIL;TYPE=work:bob@work.example\r\n"
                        "GENDER:M\r\nKIND:individual\r\nLANG;PREF=1:en\r\nBDAY:--0415\r\nNOTE:first\r\nEND:VCARD\r\n";

} // namespace

class TestSyncPeer : public QObject {
    Q_OBJECT
private slots:
    // One field changed here is the one line that changes in the card the
    // other client gets back; an edit of that client afterwards comes here
    // and leaves the change made here as it is.
    void bothClientsKeepWhatTheOtherWrote_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("line"); // the line the value goes to, as the other client gets it
        QTest::newRow("grouped mobile") << "ann-1" << "Ann Lee" << Field::mobile << "+44 7700 900999"
                                        << "item1.TEL;TYPE=CELL,VOICE,pref:+44 7700 900999";
        QTest::newRow("preferred e-mail") << "ann-1" << "Ann Lee" << Field::email << "ann@new.example"
                                          << "EMAIL;TYPE=INTERNET,HOME,pref:ann@new.example";
        QTest::newRow("city of the preferred address")
            << "ann-1" << "Ann Lee" << Field::city << "Bradford"
            << "ADR;TYPE=HOME,pref:;;1 Elm St;Bradford;;LS1 4AP;United Kingdom";
        QTest::newRow("mobile as a tel: address")
            << "urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1" << "Bob Hay" << Field::mobile << "+1-555-555-9999"
            << "TEL;PREF=1;TYPE=\"cell,voice\";VALUE=uri:tel:+1-555-555-9999";
    }
    void bothClientsKeepWhatTheOtherWrote()
    {
        QFETCH(QString, uid);
        QFETCH(QString, name);
        QFETCH(Field, field);
        QFETCH(QString, value);
        QFETCH(QString, line);
        RadicaleServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        Vdirsyncer other(server);
        QVERIFY(other.write(QStringLiteral("ann.vcf"), kAnn) && other.write(QStringLiteral("bob.vcf"), kBob));
        QString failure = other.sync();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The server writes each card again in an order and spelling of its
        // own; from then on the other client and we see it so.
        const QMap<QString, QStringList> before = serverCards(server);
        QCOMPARE(before.keys(), (QStringList{"ann-1", "urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1"}));

        LocalBook local;
        QCOMPARE(local.sync(server.collection()).addedHere, 2);
        local.save(name, field, value);
        QCOMPARE(local.sync(server.collection()).changedThere, 1);
        failure = other.sync();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QMap<QString, QStringList> after = other.cards();
        QCOMPARE(after.keys(), before.keys());
        // The card changed here comes back as the server had it, but for
        // that one line; the other one the other client did not fetch again.
        QStringList expected = before[uid];
        const auto changed = std::mismatch(expected.begin(), expected.end(), after[uid].begin(), after[uid].end());
        QVERIFY2(changed.first != expected.end(), "the change made here did not reach the other client");
        *changed.first = line;
        QCOMPARE(after[uid], expected);
        const QByteArray untouched = uid == "ann-1" ? kBob : kAnn;
        QVERIFY(after.values().contains(Vdirsyncer::unfolded(untouched)));

        // The other client edits the note of that card.
        const QString file = other.fileOf(uid);
        QString edited = QString::fromUtf8(other.read(file));
        edited.replace(QRegularExpression(QStringLiteral("(\r?\n)NOTE:[^\r\n]*")), QStringLiteral("\\1NOTE:Edited elsewhere"));
        QVERIFY(other.write(file, edited.toUtf8()));
        failure = other.sync();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(local.sync(server.collection()).changedHere, 1);
        const store::Contact c = local.byName(name);
        QCOMPARE(c.text(field), value);
        QCOMPARE(c.text(Field::addlInfo), QStringLiteral("Edited elsewhere"));
        const carddav::Result quiet = local.sync(server.collection());
        QCOMPARE(quiet.changedThere + quiet.changedHere + quiet.addedHere + quiet.addedThere, 0);
        QVERIFY2(serverCards(server)[uid].contains(line), qPrintable(serverCards(server)[uid].join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestSyncPeer)
#include "test_sync_peer.moc"
