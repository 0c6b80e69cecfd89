// Long random sequences of edits, additions and deletions on two address
// books and on the server itself (as a third client), with syncs between
// them, some cut off in the middle and some killed with their process;
// then everyone syncs twice and must hold the same contacts, none of them
// missing a value typed that no later step replaced where it could know it.

#include "sync/server_card.h"
#include "sync/tests/local_book.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <array>
#include <random>

using store::Contact;
using store::Field;
using testing::LocalBook;
using testing::RadicaleServer;

namespace {

// Passes every connection on to the server until a given number of bytes
// has gone through, either way; then it drops the connections, in the
// middle of a request or an answer, and refuses new ones until told again.
class CuttingProxy {
public:
    explicit CuttingProxy(const QUrl &server) : serverPort_(quint16(server.port()))
    {
        listener_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&listener_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *client = listener_.nextPendingConnection())
                open(client);
        });
    }
    QUrl root() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(listener_.serverPort())); }
    // Cuts after this many bytes from now; never for a negative count.
    void cutAfter(qint64 bytes) { left_ = bytes; }
    bool cut() const { return left_ == 0; }

private:
    void open(QTcpSocket *client)
    {
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        if (cut()) {
            client->abort();
            return;
        }
        auto *server = new QTcpSocket(client);
        server->connectToHost(QHostAddress::LocalHost, serverPort_);
        if (!server->waitForConnected(5000)) {
            client->abort();
            return;
        }
        auto relay = [this](QTcpSocket *from, QTcpSocket *to) {
            QByteArray bytes = from->readAll();
            if (cut()) { // a connection kept open from before the cut
                from->abort();
                to->abort();
                return;
            }
            if (left_ > 0 && bytes.size() >= left_) {
                bytes.truncate(left_);
                left_ = 0;
            } else if (left_ > 0) {
                left_ -= bytes.size();
            }
            to->write(bytes);
            if (cut()) {
                to->flush();
                from->abort();
                to->disconnectFromHost();
            }
        };
        QObject::connect(client, &QTcpSocket::readyRead, server, [=] { relay(client, server); });
        QObject::connect(server, &QTcpSocket::readyRead, client, [=] { relay(server, client); });
        QObject::connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        QObject::connect(client, &QTcpSocket::disconnected, server, &QTcpSocket::disconnectFromHost);
    }

    QTcpServer listener_;
    quint16 serverPort_;
    qint64 left_ = -1;
};

// The fields the sequences type into, and a value for each that no other
// step types.
constexpr std::array kTyped = {Field::city, Field::homeNo, Field::mobile, Field::email, Field::url, Field::addlInfo};

QString typedValue(Field f, int step)
{
    const QString n = QString::number(step);
    switch (f) {
    case Field::city: return QStringLiteral("Town ") + n;
    case Field::homeNo: return QStringLiteral("556 ") + n;
    case Field::mobile: return QStringLiteral("555 ") + n;
    case Field::email: return QStringLiteral("v%1@example.org").arg(n);
    case Field::url: return QStringLiteral("https://example.org/") + n;
    default: return QStringLiteral("Note ") + n;
    }
}

// Each contact as one line of its fields, sorted.
QStringList tuples(const std::vector<Contact> &contacts)
{
    QStringList lines;
    for (const Contact &c : contacts) {
        QStringList fields;
        for (int f = 0; f < store::kFieldCount; ++f)
            fields << c.text(Field(f));
        lines << fields.join(QStringLiteral(" | "));
    }
    lines.sort();
    return lines;
}

// The card with every line of `property` replaced by one with `value`.
QByteArray withLine(const QByteArray &card, const QByteArray &property, const QString &value)
{
    QString text = QString::fromUtf8(card);
    text.replace(QRegularExpression(QStringLiteral("\r?\n[ \t]")), QString());
    text.remove(QRegularExpression(QStringLiteral("(?m)^([A-Za-z0-9-]+\\.)?%1[;:][^\r\n]*\r?\n").arg(QLatin1String(property))));
    text.replace(QStringLiteral("END:VCARD"), QString::fromLatin1(property) + QLatin1Char(':') + value + QStringLiteral("\r\nEND:VCARD"));
    return text.toUtf8();
}

// A value typed into a field of a contact, on a side, at a time.
struct Typed {
    QString name; // the name key
    Field field;
    QString value;
    int side;
    int time;
};

// The lock file a sync of the book holds while it runs.
QString lockFile(const LocalBook &local) { return local.file.path() + QStringLiteral(".sync-lock"); }

class Sequence {
public:
    Sequence(unsigned seed, RadicaleServer &server) : random_(seed), server_(server), proxy_(server.root())
    {
        collection_ = proxy_.root().resolved(QUrl(server.collection().path()));
    }

    // The steps so far, one a line, for a failure to tell.
    QStringList story() const { return steps_; }

    void begin()
    {
        for (int i = 0; i < 6; ++i)
            add(0);
        sync(0, -1);
        sync(1, -1);
    }

    void step()
    {
        ++step_;
        const int side = pick(2);
        const int kind = pick(100);
        if (kind < 30)
            edit(side);
        else if (kind < 38)
            add(side);
        else if (kind < 45)
            remove(side);
        else if (kind < 60)
            onServer();
        else if (kind < 80)
            sync(side, -1);
        else if (kind < 92)
            sync(side, pick(3000));
        else
            killedSync(side);
    }

    // Everyone syncs twice, in turn; what went wrong, with what the book's
    // lock file held then, or nothing.
    QString finish()
    {
        for (int round = 0; round < 2; ++round)
            for (LocalBook &b : books_)
                try {
                    b.sync(collection_, true);
                } catch (const carddav::SyncError &e) {
                    QFile lock(lockFile(b));
                    return e.text() + QStringLiteral(" The lock file holds: ") +
                           (lock.open(QIODevice::ReadOnly) ? QString::fromUtf8(lock.readAll().toPercentEncoding()) : QStringLiteral("(none)"));
                }
        return {};
    }

    QStringList bookContacts(int side) { return tuples(books_[side].book->all()); }
    QStringList serverContacts()
    {
        std::vector<Contact> contacts;
        for (const QString &name : server_.cards())
            contacts.push_back(carddav::contactOf(server_.get(name)));
        return tuples(contacts);
    }

    // Each value typed that no later step replaced or deleted where it may
    // have been seen, and that no contact of the first book holds in its field.
    QStringList missing()
    {
        QStringList lost;
        const std::vector<Contact> contacts = books_[0].book->all();
        for (const Typed &t : typed_) {
            const bool kept = std::any_of(contacts.begin(), contacts.end(), [&](const Contact &c) {
                // A note may follow the one of a copy kept by a conflict.
                return store::nameKey(c.text(Field::name)) == t.name &&
                       c.text(t.field).split(QLatin1Char('\n')).contains(t.value);
            });
            if (!kept)
                lost << QStringLiteral("%1: field %2 = %3").arg(t.name).arg(int(t.field)).arg(t.value);
        }
        return lost;
    }

private:
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
    QString sideName(int side) const { return side ? QStringLiteral("B") : QStringLiteral("A"); }
    static constexpr int kServer = 2; // the side of the other client
    void log(const QString &what) { steps_ << QStringLiteral("%1: %2").arg(step_).arg(what); }

    // Whether `side` may have seen the value before now: it was typed
    // there, or it may have reached the server by a sync since (one cut off
    // or killed included) and `side` is the server or synced after that.
    bool maySee(const Typed &t, int side) const
    {
        if (t.side == side)
            return true;
        auto syncAfter = [&](int of, int time) -> std::optional<int> {
            for (int at : syncs_[size_t(of)])
                if (at > time)
                    return at;
            return std::nullopt;
        };
        const std::optional<int> reached = t.side == kServer ? t.time : syncAfter(t.side, t.time);
        return reached && (side == kServer || syncAfter(side, *reached));
    }
    // Drops what `side` replaces or deletes: the values of the contact (of
    // one field of it, unless all) it may have seen. A value it cannot have
    // seen stays: a change on both sides, or one side's change of a contact
    // deleted on the other, keeps both.
    void replace(int side, const QString &name, std::optional<Field> field)
    {
        std::erase_if(typed_, [&](const Typed &t) {
            return t.name == store::nameKey(name) && (!field || t.field == *field) && maySee(t, side);
        });
    }
    void type(int side, const QString &name, Field f, const QString &value)
    {
        replace(side, name, f);
        typed_.push_back({store::nameKey(name), f, value, side, ++time_});
    }

    std::optional<Contact> anyContact(int side)
    {
        books_[side].book->refreshIfChanged();
        const std::vector<Contact> all = books_[side].book->all();
        if (all.empty())
            return std::nullopt;
        return all[size_t(pick(int(all.size())))];
    }

    void edit(int side)
    {
        const std::optional<Contact> c = anyContact(side);
        if (!c)
            return;
        const Field f = kTyped[size_t(pick(int(kTyped.size())))];
        Contact changed = *c;
        changed[f] = typedValue(f, step_);
        books_[side].book->save(changed, *c);
        type(side, c->text(Field::name), f, *changed[f]);
        log(QStringLiteral("%1 sets field %2 of %3 to %4").arg(sideName(side)).arg(int(f)).arg(c->text(Field::name), *changed[f]));
    }

    void add(int side)
    {
        Contact c;
        c[Field::name] = QStringLiteral("PERSON %1").arg(++people_);
        type(side, *c[Field::name], Field::name, *c[Field::name]);
        for (Field f : kTyped)
            if (pick(2)) {
                c[f] = typedValue(f, step_);
                type(side, *c[Field::name], f, *c[f]);
            }
        books_[side].book->refreshIfChanged();
        books_[side].book->save(c);
        log(QStringLiteral("%1 adds %2").arg(sideName(side), *c[Field::name]));
    }

    void remove(int side)
    {
        const std::optional<Contact> c = anyContact(side);
        if (!c)
            return;
        books_[side].book->remove(*c);
        replace(side, c->text(Field::name), std::nullopt);
        log(QStringLiteral("%1 deletes %2").arg(sideName(side), c->text(Field::name)));
    }

    // Another client changes, adds or deletes a card on the server.
    void onServer()
    {
        const QStringList cards = server_.cards();
        const int what = pick(3);
        if (what == 0 || cards.isEmpty()) {
            const QString name = QStringLiteral("PERSON %1").arg(++people_);
            const QString email = typedValue(Field::email, step_), note = typedValue(Field::addlInfo, step_);
            const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:other-" + QByteArray::number(people_) + "\r\nFN:" +
                                    name.toUtf8() + "\r\nN:" + name.toUtf8() + ";;;;\r\nEMAIL:" + email.toUtf8() +
                                    "\r\nNOTE:" + note.toUtf8() + "\r\nEND:VCARD\r\n";
            QCOMPARE(server_.put(QStringLiteral("other-%1.vcf").arg(people_), card), 201);
            for (const auto &[f, value] : {std::pair{Field::name, name}, {Field::email, email}, {Field::addlInfo, note}})
                type(kServer, name, f, value);
            log(QStringLiteral("the server gets %1").arg(name));
            return;
        }
        const QString file = cards[pick(int(cards.size()))];
        const QByteArray card = server_.get(file);
        const QString name = carddav::contactOf(card).text(Field::name);
        if (what == 1) {
            QCOMPARE(server_.remove(file), 200);
            replace(kServer, name, std::nullopt);
            log(QStringLiteral("the server loses %1").arg(name));
            return;
        }
        const bool email = pick(2);
        const Field f = email ? Field::email : Field::addlInfo;
        const QString value = typedValue(f, step_);
        QCOMPARE(server_.put(file, withLine(card, email ? "EMAIL" : "NOTE", value)), 201);
        type(kServer, name, f, value);
        log(QStringLiteral("the server sets field %1 of %2 to %3").arg(int(f)).arg(name, value));
    }

    // A sync through the proxy, cut after `cutAfter` bytes (never when negative).
    void sync(int side, int cutAfter)
    {
        syncs_[size_t(side)].push_back(++time_);
        proxy_.cutAfter(cutAfter);
        books_[side].book->refreshIfChanged();
        QString outcome;
        try {
            outcome = books_[side].sync(collection_, true).line();
        } catch (const carddav::SyncError &e) {
            outcome = e.text();
        }
        proxy_.cutAfter(-1);
        log(QStringLiteral("%1 syncs%2: %3")
                .arg(sideName(side), cutAfter < 0 ? QString() : QStringLiteral(" cut after %1 bytes").arg(cutAfter), outcome));
    }

    // "zendrel sync" on the book, killed after a while unless done by then.
    void killedSync(int side)
    {
        const int after = pick(300);
        syncs_[size_t(side)].push_back(++time_);
        QProcess zendrel;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZENDREL_PASSWORD"), RadicaleServer::password());
        zendrel.setProcessEnvironment(env);
        zendrel.start(QStringLiteral(ZENDREL), {QStringLiteral("sync"), QStringLiteral("--book"),
                                                books_[side].file.path(), QStringLiteral("--allow-big-changes")});
        QVERIFY(zendrel.waitForStarted());
        // The proxy passes on its requests meanwhile.
        QTest::qWait(after);
        const bool done = zendrel.state() == QProcess::NotRunning;
        zendrel.kill();
        zendrel.waitForFinished();
        log(QStringLiteral("%1 syncs in a process %2").arg(sideName(side), done ? QStringLiteral("that ended: ") + QString::fromUtf8(zendrel.readAll()).trimmed() : QStringLiteral("killed after %1 ms").arg(after)));
        // Killed as it took the lock, before it wrote its process into the
        // lock file: a later sync takes the empty file over once it is a
        // while old (see aLockLeftEmptyByAKilledSyncStopsNoLaterSync); the
        // sequence goes on as if that while had passed.
        QFile lock(lockFile(books_[side]));
        if (lock.exists() && lock.size() == 0 && lock.open(QIODevice::ReadWrite)) {
            lock.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
            log(QStringLiteral("the lock file was left empty; a minute later the next sync takes it over"));
        }
    }

    std::mt19937 random_;
    RadicaleServer &server_;
    CuttingProxy proxy_;
    QUrl collection_;
    std::array<LocalBook, 2> books_;
    int step_ = 0, people_ = 0;
    std::vector<Typed> typed_; // the values that must stay
    std::array<std::vector<int>, 2> syncs_; // when each book began a sync
    int time_ = 0; // counts the values typed and the syncs begun
    QStringList steps_;
};

} // namespace

class TestSyncRandom : public QObject {
    Q_OBJECT
private slots:
    void everyoneEndsWithTheSameContactsAndNoTypedValueLost_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed = 1; seed <= 8; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }
    void everyoneEndsWithTheSameContactsAndNoTypedValueLost()
    {
        QFETCH(unsigned, seed);
        RadicaleServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        Sequence sequence(seed, server);
        // The steps and the server's contacts, one a line: a failure's own text is cut short.
        const auto tell = qScopeGuard([&] {
            if (QTest::currentTestFailed())
                for (const QString &line : sequence.story() + QStringList{"On the server:"} + sequence.serverContacts())
                    qInfo("%s", qPrintable(line));
        });
        sequence.begin();
        for (int i = 0; i < 100 && !QTest::currentTestFailed(); ++i)
            sequence.step();
        QVERIFY(!QTest::currentTestFailed());
        const QString failure = sequence.finish();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QStringList there = sequence.serverContacts();
        QVERIFY2(sequence.bookContacts(0) == there, "the first book differs from the server");
        QVERIFY2(sequence.bookContacts(1) == there, "the second book differs from the server");
        // A card sent twice, once by a sync cut off before it noted so.
        QVERIFY2(QSet<QString>(there.begin(), there.end()).size() == there.size(), "a contact is there twice");
        const QStringList lost = sequence.missing();
        QVERIFY2(lost.isEmpty(), qPrintable("lost: " + lost.join(QStringLiteral("; "))));
    }

    // A sync killed as it took the lock, before it wrote its process into
    // the lock file, leaves the file empty (so does a power cut before the
    // file reached the disk). An empty lock file a few seconds old may be a
    // sync taking the lock just now: it is respected. Once it is a while
    // old, the next sync takes it over.
    void aLockLeftEmptyByAKilledSyncStopsNoLaterSync()
    {
        RadicaleServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        LocalBook local;
        local.file.addNamed(QStringLiteral("ANN LEE"));
        QFile lock(lockFile(local));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        QVERIFY_THROWS_EXCEPTION(carddav::SyncError, local.sync(server.collection()));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        lock.close();
        QString failure;
        try {
            local.sync(server.collection());
        } catch (const carddav::SyncError &e) {
            failure = e.text();
        }
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(server.cards().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSyncRandom)
#include "test_sync_random.moc"
