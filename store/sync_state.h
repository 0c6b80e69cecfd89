#pragma once
// What the book knows of its contacts server: the address book's address,
// the user, the server's change token, and for each contact on the server
// its card (address, UID, ETag, the vCard last seen) and a hash of the
// contact's fields as they were when last in step. Local deletes leave a
// tombstone until the server confirms. All of it lives in tables of its own
// beside `zendrel`, made when sync is first set up.

#include "store/contact.h"
#include "store/sqlite.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace store {

// One card of the server's address book and the contact it is kept in.
struct SyncedCard {
    QString href;          // the card's path on the server
    QString uid;
    QString etag;          // empty while an upload is not yet confirmed
    QByteArray card;       // the vCard last seen on the server, or last sent
    QByteArray hash;       // of the contact's fields when last in step
    int64_t contactId = 0; // 0 when its contact was removed here
};

struct Tombstone {
    QString href;
    QString etag;
};

// What the sync puts first in the additional information of the server's
// version of a contact that both sides changed, kept beside the book's own.
inline constexpr char kKeptBySync[] = "Kept by sync: this is the server's version of a contact that was changed "
                                      "here and on the server at the same time; the other version is kept too.";

// The contact as the book stores it: the name trimmed in upper case, no Nulls.
Contact asStored(const Contact &c);
// What tells a changed contact: a hash of its fields as stored.
QByteArray fieldsHash(const Contact &c);

// Called by the book when it removes a contact: a contact kept on the server
// leaves a tombstone, in the caller's transaction. Does nothing in a book
// that is not synced.
void noteRemoved(Database &db, int64_t contactId);

class SyncState {
public:
    // Makes the sync tables when they are not there yet.
    explicit SyncState(Database &db);
    // Whether the book was ever set up for sync.
    static bool present(Database &db);

    QString collection() const;
    QString user() const;
    QString token() const;
    // A different address book forgets every card, tombstone and token. The
    // address is kept without the user name and password it may hold.
    void setCollection(const QString &url, const QString &user);
    void setToken(const QString &token);

    std::vector<SyncedCard> cards() const;
    // fieldsHash of every contact of the book, by row id, read straight
    // from the rows.
    QHash<int64_t, QByteArray> contactHashes() const;
    std::vector<Tombstone> tombstones() const;

    // Writes each contact (a new row when its id is 0, else its own row) and
    // its card (none when the card has no href), in one transaction; gives
    // the contacts' row ids. A card without a hash gets the contact's.
    std::vector<int64_t> keep(const std::vector<std::pair<Contact, SyncedCard>> &contacts);
    // Writes the cards alone, in one transaction.
    void link(const std::vector<SyncedCard> &cards);
    // Forgets a card; its contact stays, as one never synced.
    void unlink(const QString &href);
    // Removes the contact (when there is one) and its card: the server removed it.
    void removeWithCard(const QString &href, int64_t contactId);
    void dropTombstone(const QString &href);

private:
    Database &db_;
};

} // namespace store
