#pragma once
// Two-way sync of the address book with one address book on a contacts
// server. The first sync pairs contacts by UID, else by name; later ones
// move only what changed on either side. A contact changed on both sides
// is merged field by field, and where both changed the same field the
// server's version is kept as a second contact with a note; a contact
// deleted on one side and changed on the other is kept. Every step is
// written as it is done, so a sync cut off anywhere loses nothing and the
// next one completes it.

#include "store/contact_book.h"
#include "sync/carddav_client.h"

#include <QString>
#include <QUrl>

#include <functional>


namespace carddav {

struct Result {
    int addedHere = 0, changedHere = 0, deletedHere = 0;
    int addedThere = 0, changedThere = 0, deletedThere = 0;
    int conflicts = 0;
    // "Here: 2 added, 1 changed, 0 deleted. Server: ... Conflicts: 0."
    QString line() const;
};

// A sync that would delete or overwrite a large share of the contacts (more
// than kBigChange and more than a quarter of the book), or any of them when
// the server's address book is no longer the one synced before: stopped
// before anything was written.
class BigChange : public SyncError {
public:
    static constexpr int kBigChange = 10;
    BigChange(int deleteHere, int overwriteHere, int deleteThere, int contacts, bool replaced);
    const int deleteHere, overwriteHere, deleteThere;
};

// Done so far out of how many steps: cards fetched and cards sent.
using Progress = std::function<void(int done, int total)>;

class Synchronizer {
public:
    // Syncs `book` with the address book at `collection`, logged in as
    // `user`; a book synced with another address book before forgets that
    // one's state and pairs its contacts afresh.
    Synchronizer(store::ContactBook &book, CardDavClient &client, const QUrl &collection, const QString &user);
    // Throws BigChange unless big changes are allowed; SyncError when
    // another sync of the book is running.
    Result run(const Progress &progress = {});
    void allowBigChanges() { bigChangesAllowed_ = true; }

private:
    store::ContactBook &book_;
    CardDavClient &client_;
    QUrl collection_;
    QString user_;
    bool bigChangesAllowed_ = false;
};

// Takes back in the book what the last sync changed there: its contacts as
// they were before it, those it added gone, those it removed back. The next
// sync then sends the old values to the server. Throws ChangedElsewhere,
// changing nothing, when one of those contacts was changed since; SyncError
// when there is nothing to take back or a sync is running. Gives how many
// contacts were put back.
size_t undoLastSync(store::ContactBook &book);

// Takes back a sync as the book told it (batchSaved): what the window's Undo
// does. When it is the sync noted as the last, that note goes with it, so
// that undoLastSync does not try it again. Throws ChangedElsewhere, changing
// nothing, when one of its contacts was changed since.
void undoSync(store::ContactBook &book, const store::ContactBook::Changes &changes);

} // namespace carddav
