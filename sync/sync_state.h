#pragma once
// What the book knows of its contacts server: the address book's address,
// the user, the server's change token, and for each contact on the server
// its card (address, UID, ETag), a hash of the contact's fields as they
// were when last in step, and one of the card. The card itself, as last
// seen on the server or last sent, is the contact's kept card in the book;
// its hash tells when another writer (an import) put another card in its
// place. A contact removed here,
// by this program or any other, leaves a tombstone until the server
// confirms (a trigger on the contact table). What the last sync changed in
// the book is kept, so that it can be taken back. All of it lives in tables
// of its own beside the contacts, made when sync is first set up; the
// contacts themselves are written only by the contact book.

#include "store/contact.h"
#include "store/contact_book.h"
#include "store/sqlite.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace carddav {

// One card of the server's address book and the contact it is kept in.
struct SyncedCard {
    QString href;          // the card's path on the server
    QString uid;
    QString etag;          // empty while an upload is not yet confirmed
    QByteArray hash;       // of the contact's fields when last in step
    int64_t contactId = 0; // 0 when its contact was removed here
    QByteArray cardHash;   // of its kept card when last in step; empty when not known
};

struct Tombstone {
    QString href;
    QString etag;
};

// What tells a changed contact: a hash of its fields as stored.
QByteArray fieldsHash(const store::Contact &c);
// What tells a kept card put in place of another: a hash of its bytes.
QByteArray cardHash(const QByteArray &card);

class SyncState {
public:
    // Makes the sync tables and the tombstone trigger when they are not
    // there yet. A book of an earlier version, which kept each card here,
    // has them moved into its kept cards, once, in one transaction: beside
    // a contact's own kept card (an import's), as joinedCard makes them;
    // the card of a contact removed here goes, as the server still has it.
    explicit SyncState(store::Database &db);
    // Whether the book was ever set up for sync.
    static bool present(store::Database &db);

    QString collection() const;
    QString user() const;
    QString token() const;
    // A different address book forgets every card, tombstone and token. The
    // address is kept without the user name and password it may hold.
    void setCollection(const QString &url, const QString &user);
    void setToken(const QString &token);

    std::vector<SyncedCard> cards() const;
    // fieldsHash and cardHash of every contact of the book, by row id; no
    // card hash for a contact that keeps no card.
    struct BookHashes {
        QHash<int64_t, QByteArray> fields, cards;
    };
    static BookHashes contactHashes(const store::ContactBook &book);
    std::vector<Tombstone> tombstones() const;

    // Each of these writes one statement: within a batch of the book's, they
    // are part of its transaction.
    void putCard(const SyncedCard &card);
    // Forgets a card; its contact stays, as one never synced.
    void unlink(const QString &href);
    void dropTombstone(const QString &href);
    // Writes the cards alone, in one transaction.
    void link(const std::vector<SyncedCard> &cards);

    // What the last sync changed in the book: noted in the transaction of
    // each of its writes (`first`: the sync's first, which forgets the sync
    // before), read to take it back, and forgotten once taken back.
    // Gives whether the log held anything to note.
    bool noteChanges(const store::ContactBook::ChangeLog &log, bool first);
    store::ContactBook::Changes lastChanges() const;
    void forgetChanges();

private:
    store::Statement &prepared(std::optional<store::Statement> &statement, const char *sql);
    void moveCardsIn();

    store::Database &db_;
    // Prepared at their first use, kept for the sync's life.
    std::optional<store::Statement> putCard_, unlink_, dropTombstone_, noteBefore_, noteAfter_, noteGone_;
};

} // namespace carddav
