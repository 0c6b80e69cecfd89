#pragma once
// Two-way sync of the address book with one address book on a contacts
// server. The first sync pairs contacts by UID, else by name; later ones
// move only what changed on either side. A contact changed on both sides
// is merged field by field, and where both changed the same field the
// server's version is kept as a second contact with a note; a contact
// deleted on one side and changed on the other is kept. Every step is
// written as it is done, so a sync cut off anywhere loses nothing and the
// next one completes it.

#include "sync/carddav_client.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace store {
class ContactBook;
}

namespace carddav {

struct Result {
    int addedHere = 0, changedHere = 0, deletedHere = 0;
    int addedThere = 0, changedThere = 0, deletedThere = 0;
    int conflicts = 0;
    // "Here: 2 added, 1 changed, 0 deleted. Server: ... Conflicts: 0."
    QString line() const;
};

// Done so far out of how many steps: cards fetched and cards sent.
using Progress = std::function<void(int done, int total)>;

class Synchronizer {
public:
    // Syncs `book` with the address book at `collection`, logged in as
    // `user`; a book synced with another address book before forgets that
    // one's state and pairs its contacts afresh.
    Synchronizer(store::ContactBook &book, CardDavClient &client, const QUrl &collection, const QString &user);
    Result run(const Progress &progress = {});

private:
    store::ContactBook &book_;
    CardDavClient &client_;
    QUrl collection_;
    QString user_;
};

} // namespace carddav
