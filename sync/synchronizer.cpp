#include "sync/synchronizer.h"

#include "store/contact_book.h"
#include "interop/card_merge.h"
#include "interop/field_formats.h"
#include "sync/server_card.h"
#include "sync/sync_state.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSet>

#include <memory>
#include <optional>
#include <set>

namespace carddav {
namespace {

using store::Contact;
using store::Field;

// Cards sent between two writes of what was sent: a sync cut off between
// two writes sends those again, and the server answers that it has them.
constexpr size_t kLinkEvery = 50;

// A hash no contact's fields have: the contact goes to the server in this
// sync, whatever its fields.
const QByteArray kNotInStep = QByteArrayLiteral("-");

// A contact to write here (a new row when its id is 0), the card it is
// linked with (none when the card has no href) and the card it keeps
// (none when empty).
struct Write {
    Contact contact;
    SyncedCard link;
    QByteArray card;
};

// The three-way merge of a contact since `base`, the card last in step. A
// field the card does not carry (read from it as empty, or as another
// value) and the server left as it was keeps what is here. Where both
// changed one field to different values: the server's value when it wins
// (a contact not changed here since), else nothing, a conflict.
std::optional<Contact> mergeFields(const Contact &base, const Contact &here, const Contact &there,
                                   bool serverWins = false)
{
    Contact merged = here;
    for (int f = 0; f < store::kFieldCount; ++f) {
        const QString b = base.text(Field(f)), h = here.text(Field(f)), t = there.text(Field(f));
        if (t == b || t == h)
            continue; // changed here only, or alike
        if (h == b || serverWins)
            merged.values[size_t(f)] = t; // changed there only
        else if (Field(f) == Field::updated)
            merged.values[size_t(f)] = std::max(h, t);
        else
            return std::nullopt;
    }
    return merged;
}

// The server's version of a contact both sides changed, kept beside ours.
Contact serverCopy(Contact there)
{
    there[Field::addlInfo] = store::withKeptBySync(there.text(Field::addlInfo));
    there.id = 0;
    return there;
}

// A contact of ours met on the server at its first sync: what only the
// server's card says is added; where both say different things ours stays
// and the server's is noted in the additional information.
Contact joined(const Contact &here, const Contact &there)
{
    Contact j = here;
    QStringList noted;
    for (int f = 0; f < store::kFieldCount; ++f) {
        const Field field = Field(f);
        const QString h = here.text(field), t = there.text(field);
        if (t.isEmpty() || t == h)
            continue;
        if (h.isEmpty())
            j[field] = t;
        else if (field == Field::updated)
            j[field] = std::max(h, t);
        else if (field == Field::addlInfo)
            noted << t;
        else
            noted << QStringLiteral("%1 on the server: %2").arg(QLatin1String(interop::format(field).infoLabel), t);
    }
    if (!noted.isEmpty())
        j[Field::addlInfo] = (QStringList{j.text(Field::addlInfo)} + noted).join(QLatin1Char('\n')).trimmed();
    return j;
}

// The file name of a new card on the server, from its UID.
QString fileName(const QString &uid)
{
    QString name = uid;
    name.remove(QLatin1String("urn:uuid:"));
    return QString::fromLatin1(QUrl::toPercentEncoding(name)) + QStringLiteral(".vcf");
}

class Run {
public:
    Run(store::ContactBook &book, store::ContactBook::Batch &batch, CardDavClient &client, const QUrl &collection,
        SyncState &state, const Progress &progress, bool bigChangesAllowed)
        : book_(book), batch_(batch), client_(client), collection_(collection), state_(state), progress_(progress),
          bigChangesAllowed_(bigChangesAllowed)
    {
        SyncState::BookHashes read = SyncState::contactHashes(book);
        hashes_ = std::move(read.fields);
        cardHashes_ = std::move(read.cards);
        for (SyncedCard card : state_.cards()) {
            // A card noted under an address outside the address book is
            // never written again: its contact goes up as a new card.
            const std::optional<QString> path = client_.cardPath(collection_, card.href);
            if (path != card.href) {
                state_.unlink(card.href);
                if (!path)
                    continue;
                card.href = *path;
                state_.link({card});
            }
            cards_.insert(card.href, card);
            byUid_.insert(card.uid, card.href);
            if (card.contactId)
                hrefOf_.insert(card.contactId, card.href);
        }
        for (const Tombstone &t : state_.tombstones()) {
            if (client_.cardPath(collection_, t.href) == t.href)
                tombstones_.insert(t.href, t.etag);
            else
                state_.dropTombstone(t.href);
        }
    }

    Result run(const Listing &listing)
    {
        // What the server changed and removed.
        QStringList removed = listing.removed, wanted;
        QSet<QString> listed;
        for (const CardRef &ref : listing.cards) {
            listed.insert(ref.href);
            const auto known = cards_.constFind(ref.href);
            const bool asSeen = known != cards_.cend() ? known->etag == ref.etag
                                                       : tombstones_.value(ref.href, QStringLiteral("-")) == ref.etag;
            if (!asSeen || ref.etag.isEmpty())
                wanted << ref.href;
        }
        // A contact that keeps another card than the one last in step is
        // joined with the server's card again, listed as changed or not.
        for (const SyncedCard &card : std::as_const(cards_))
            if (cardReplaced(card) && !wanted.contains(card.href) && !removed.contains(card.href))
                wanted << card.href;
        if (listing.full)
            for (const SyncedCard &card : std::as_const(cards_))
                if (!listed.contains(card.href) && !card.etag.isEmpty())
                    removed << card.href;
        if (!bigChangesAllowed_)
            guard(listing, listed, removed);
        total_ = int(wanted.size()) + localSteps();

        // Contacts never synced, by name, for the cards fetched to pair with.
        for (auto it = hashes_.cbegin(); !wanted.isEmpty() && it != hashes_.cend(); ++it)
            if (!hrefOf_.contains(it.key()))
                unpaired_.insert(store::nameKey(contact(it.key()).text(Field::name)), it.key());
        for (qsizetype from = 0; from < wanted.size(); from += CardDavClient::kBatch) {
            std::vector<Write> writes;
            for (const FetchedCard &card : client_.fetch(collection_, wanted.mid(from, CardDavClient::kBatch)))
                takeServerCard(card, writes);
            write(writes);
            tick(int(std::min<qsizetype>(CardDavClient::kBatch, wanted.size() - from)));
        }
        for (const QString &href : std::as_const(removed))
            takeRemoval(href);

        // What changed here.
        try {
            sendDeletes();
            const QList<int64_t> ids = hashes_.keys();
            for (int64_t id : ids)
                if (hrefOf_.contains(id) && changedHere(cards_[hrefOf_[id]]))
                    sendChange(id, true);
            for (int64_t id : ids)
                if (hashes_.contains(id) && !hrefOf_.contains(id))
                    sendNew(id);
        } catch (...) {
            flush();
            throw;
        }
        flush();
        return result_;
    }

    // Whether the changes listed are those this sync made and nothing else.
    bool onlyOwnChanges(const Listing &changes) const
    {
        for (const CardRef &ref : changes.cards)
            if (ref.etag.isEmpty() || cards_.value(ref.href).etag != ref.etag)
                return false;
        for (const QString &href : changes.removed)
            if (cards_.contains(href))
                return false;
        return true;
    }

private:
    // Stops a sync that would undo much of either side before it writes.
    void guard(const Listing &listing, const QSet<QString> &listed, const QStringList &removed) const
    {
        auto contactOfCard = [&](const QString &href) {
            const auto card = cards_.constFind(href);
            return card != cards_.cend() && card->contactId && hashes_.contains(card->contactId) ? &*card : nullptr;
        };
        int deleteHere = 0, overwriteHere = 0, deleteThere = int(tombstones_.size());
        for (const QString &href : removed)
            if (const SyncedCard *card = contactOfCard(href); card && !changedHere(*card))
                ++deleteHere;
        // A card fetched again only for want of an ETag changes nothing.
        for (const CardRef &ref : listing.cards)
            if (const SyncedCard *card = contactOfCard(ref.href); card && !ref.etag.isEmpty() && card->etag != ref.etag)
                ++overwriteHere;
        bool anyListed = false;
        for (const SyncedCard &card : std::as_const(cards_)) {
            deleteThere += card.contactId && !hashes_.contains(card.contactId) ? 1 : 0;
            anyListed = anyListed || listed.contains(card.href);
        }
        // A token forgotten and not one known card left: not the address book synced before.
        const bool replaced = listing.forgotten && !cards_.isEmpty() && !anyListed;
        const int atRisk = deleteHere + overwriteHere + deleteThere, contacts = int(hashes_.size());
        if ((atRisk > BigChange::kBigChange && atRisk * 4 > contacts) || (replaced && atRisk > 0))
            throw BigChange(deleteHere, overwriteHere, deleteThere, contacts, replaced);
    }

    int localSteps() const
    {
        int steps = int(state_.tombstones().size());
        for (const SyncedCard &card : std::as_const(cards_))
            if (!card.contactId || !hashes_.contains(card.contactId) || changedHere(card))
                ++steps;
        for (auto it = hashes_.cbegin(); it != hashes_.cend(); ++it)
            steps += hrefOf_.contains(it.key()) ? 0 : 1;
        return steps;
    }

    void tick(int steps = 1)
    {
        done_ += steps;
        if (progress_)
            progress_(std::min(done_, total_), total_);
    }

    bool changedHere(const SyncedCard &card) const { return hashes_.value(card.contactId) != card.hash; }
    // Another writer (an import) put another card in place of the one last
    // in step: it is no base to tell what changed here.
    bool cardReplaced(const SyncedCard &card) const
    {
        return !card.cardHash.isEmpty() && hashes_.contains(card.contactId) &&
               cardHashes_.value(card.contactId) != card.cardHash;
    }

    // The contact as stored, read when first needed.
    const Contact &contact(int64_t id)
    {
        auto it = contacts_.find(id);
        if (it == contacts_.end())
            it = contacts_.insert(id, store::asStored(book_.find(id).value_or(Contact())));
        return it.value();
    }

    // Decides what a card changed or added on the server does here.
    void takeServerCard(const FetchedCard &fetched, std::vector<Write> &writes)
    {
        Contact there = contactOf(fetched.card);
        SyncedCard fresh{fetched.ref.href, uidOf(fetched.card), fetched.ref.etag, {}, 0};
        std::optional<SyncedCard> row;
        if (cards_.contains(fresh.href))
            row = cards_.value(fresh.href);
        if (const QString known = byUid_.value(fresh.uid); !row && !fresh.uid.isEmpty() && cards_.contains(known))
            row = cards_.value(known); // the same card under another address
        if (row && row->href != fresh.href) {
            state_.unlink(row->href);
            forget(row->href);
        }
        if (!row && tombstones_.contains(fresh.href)) {
            // Deleted here and changed there: kept.
            state_.dropTombstone(fresh.href);
            tombstones_.remove(fresh.href);
            writes.push_back({there, fresh, fetched.card});
            ++result_.addedHere;
            ++result_.conflicts;
            return;
        }
        if (row && row->contactId && hashes_.contains(row->contactId)) {
            const Contact here = contact(row->contactId);
            there.id = here.id;
            if (cardReplaced(*row)) {
                joinCards(here, there, fetched.card, fresh, writes);
                return;
            }
            // The card last in step with the server: the contact's kept card.
            const Contact base = contactOf(book_.keptCard(here.id).value_or(QByteArray()));
            if (!changedHere(*row)) {
                writes.push_back({*mergeFields(base, here, there, true), fresh, fetched.card});
                ++result_.changedHere;
                return;
            }
            fresh.hash = fieldsHash(there); // what is ours goes to the server next
            if (const std::optional<Contact> merged = mergeFields(base, here, there)) {
                writes.push_back({*merged, fresh, fetched.card});
                result_.changedHere += *merged != here;
            } else {
                writes.push_back({here, fresh, fetched.card});
                writes.push_back({serverCopy(there), {}, {}});
                ++result_.addedHere;
                ++result_.conflicts;
            }
            return;
        }
        if (row) {
            // Deleted here by another program, and changed there: kept.
            writes.push_back({there, fresh, fetched.card});
            ++result_.addedHere;
            ++result_.conflicts;
            return;
        }
        if (const auto pair = unpaired_.find(store::nameKey(there.text(Field::name))); pair != unpaired_.end()) {
            const Contact here = contact(pair.value());
            unpaired_.erase(pair);
            joinCards(here, there, fetched.card, fresh, writes);
            return;
        }
        there.id = 0;
        writes.push_back({there, fresh, fetched.card});
        ++result_.addedHere;
    }

    // A contact here and a card there not paired before (or not since the
    // contact took another card): what only the server's card says is
    // added, ours stays where both differ, the server's noted. A card of
    // its own (an import's) joins the server's, and the two go to the
    // server together.
    void joinCards(const Contact &here, const Contact &there, const QByteArray &card, SyncedCard &fresh,
                   std::vector<Write> &writes)
    {
        Contact both = joined(here, there);
        both.id = here.id;
        const std::optional<QByteArray> own = book_.keptCard(here.id);
        fresh.hash = own ? kNotInStep : fieldsHash(there);
        writes.push_back({both, fresh, own ? joinedCard(card, *own) : card});
        result_.changedHere += both != here;
    }

    // Writes through the book in one transaction, with the sync's own
    // tables, noting what it changed there for the undo of this sync.
    void writeBook(const std::function<void(store::ContactBook::Writes &)> &work)
    {
        bool noted = false;
        batch_.write([&](store::ContactBook::Writes &w) {
            work(w);
            noted = state_.noteChanges(w.log(), !noted_);
        });
        noted_ = noted_ || noted;
    }

    // Writes contacts, their links and their kept cards in one
    // transaction, and keeps the picture of both up to date.
    void write(std::vector<Write> &writes)
    {
        for (Write &w : writes)
            if (!w.card.isEmpty())
                w.link.cardHash = cardHash(w.card);
        std::vector<int64_t> ids;
        writeBook([&](store::ContactBook::Writes &w) {
            ids.clear();
            for (const auto &[contact, card, kept] : writes) {
                ids.push_back(w.put(store::asStored(contact), kept.isEmpty() ? std::nullopt : std::optional(kept)));
                if (card.href.isEmpty())
                    continue;
                SyncedCard linked = card;
                linked.contactId = ids.back();
                if (linked.hash.isEmpty())
                    linked.hash = fieldsHash(contact);
                state_.putCard(linked);
            }
        });
        for (size_t i = 0; i < writes.size(); ++i) {
            auto &[written, card, kept] = writes[i];
            written = store::asStored(written);
            written.id = ids[i];
            contacts_.insert(ids[i], written);
            hashes_.insert(ids[i], fieldsHash(written));
            if (!kept.isEmpty())
                cardHashes_.insert(ids[i], card.cardHash);
            if (card.href.isEmpty())
                continue;
            card.contactId = ids[i];
            if (card.hash.isEmpty())
                card.hash = hashes_[ids[i]];
            cards_.insert(card.href, card);
            byUid_.insert(card.uid, card.href);
            hrefOf_.insert(ids[i], card.href);
        }
    }

    void takeRemoval(const QString &href)
    {
        const auto row = cards_.constFind(href);
        if (row == cards_.cend()) {
            state_.dropTombstone(href);
            return;
        }
        const int64_t id = row->contactId;
        const bool here = id && hashes_.contains(id);
        if (here && changedHere(*row)) {
            state_.unlink(href); // changed here: kept, and sent again as a new card
            ++result_.conflicts;
        } else {
            forgetCard(href, here ? id : 0);
            if (here) {
                contacts_.remove(id);
                hashes_.remove(id);
                ++result_.deletedHere;
            }
        }
        forget(href);
    }

    // Forgets the card and its tombstone, and removes its contact when one
    // is given, in one transaction.
    void forgetCard(const QString &href, int64_t contactId)
    {
        writeBook([&](store::ContactBook::Writes &w) {
            state_.unlink(href); // first, so the removal leaves no tombstone
            state_.dropTombstone(href);
            if (contactId)
                w.remove(contactId);
        });
    }

    // The card is no longer paired with a contact here.
    void forget(const QString &href)
    {
        hrefOf_.remove(cards_.value(href).contactId);
        cards_.remove(href);
    }

    void sendDeletes()
    {
        std::vector<Tombstone> gone = state_.tombstones();
        // Contacts another program deleted here leave no tombstone, only their card.
        for (const SyncedCard &card : std::as_const(cards_))
            if (card.contactId && !hashes_.contains(card.contactId))
                gone.push_back({card.href, card.etag});
        for (const Tombstone &t : gone) {
            // Changed there meanwhile: the next sync brings it back.
            if (client_.remove(collection_, t.href, t.etag) == CardDavClient::Outcome::done)
                ++result_.deletedThere;
            forgetCard(t.href, 0);
            forget(t.href);
            tick();
        }
    }

    // Sends a contact changed here over its card, while the card is as last
    // seen; a card changed there meanwhile is fetched, merged, and sent once more.
    void sendChange(int64_t id, bool again)
    {
        const SyncedCard card = cards_[hrefOf_[id]];
        const Contact here = contact(id);
        // A contact whose kept card went (put back from a copy of the book
        // from before its first sync) sends a card of its fields alone.
        const std::optional<QByteArray> kept = book_.keptCard(id);
        const QByteArray body = kept ? interop::merged(*kept, here) : newCard(here);
        QString etag;
        if (client_.put(collection_, card.href, body, card.etag, etag) == CardDavClient::Outcome::done) {
            sent(SyncedCard{card.href, card.uid, etag, hashes_[id], id}, body);
            ++result_.changedThere;
            tick();
            return;
        }
        if (!again)
            return; // changed there once more: the next sync takes it up
        const std::vector<FetchedCard> now = client_.fetch(collection_, {card.href});
        std::vector<Write> writes;
        if (now.empty()) {
            state_.unlink(card.href); // deleted there meanwhile: sent as a new card
            forget(card.href);
            return;
        }
        takeServerCard(now.front(), writes);
        write(writes);
        if (changedHere(cards_[hrefOf_[id]]))
            sendChange(id, false);
    }

    void sendNew(int64_t id)
    {
        const Contact here = contact(id);
        const std::optional<QByteArray> own = book_.keptCard(id);
        const QByteArray body = newCard(here, own);
        const QString uid = uidOf(body);
        const QString href = collection_.path(QUrl::FullyEncoded) + fileName(uid);
        QString etag;
        if (client_.put(collection_, href, body, {}, etag) == CardDavClient::Outcome::done) {
            sent(SyncedCard{href, uid, etag, hashes_[id], id}, body);
            ++result_.addedThere;
            tick();
            return;
        }
        // Already there: sent by a sync cut off before it noted so.
        const std::vector<FetchedCard> now = client_.fetch(collection_, {href});
        if (now.empty())
            return;
        flush();
        const QByteArray &there = now.front().card;
        std::vector<Write> writes{{here, SyncedCard{href, uid, now.front().ref.etag, fieldsHash(contactOf(there)), id},
                                   own ? joinedCard(there, *own) : there}};
        write(writes);
        if (changedHere(cards_[href]))
            sendChange(id, false);
    }

    void sent(SyncedCard card, const QByteArray &body)
    {
        card.cardHash = cardHash(body);
        cardHashes_.insert(card.contactId, card.cardHash);
        cards_.insert(card.href, card);
        byUid_.insert(card.uid, card.href);
        hrefOf_.insert(card.contactId, card.href);
        sent_.push_back({card, body});
        if (sent_.size() >= kLinkEvery)
            flush();
    }

    // Notes the cards sent, each kept by its contact as the card last in step.
    void flush()
    {
        if (!sent_.empty())
            writeBook([&](store::ContactBook::Writes &w) {
                for (const auto &[card, body] : sent_) {
                    w.keepSent(card.contactId, body);
                    state_.putCard(card);
                }
            });
        sent_.clear();
    }

    store::ContactBook &book_;
    store::ContactBook::Batch &batch_;
    CardDavClient &client_;
    const QUrl collection_;
    SyncState &state_;
    const Progress &progress_;
    const bool bigChangesAllowed_;
    QHash<int64_t, QByteArray> hashes_; // of every contact's fields, as stored
    QHash<int64_t, QByteArray> cardHashes_; // of every kept card
    QHash<int64_t, Contact> contacts_;  // as stored, those read so far
    QHash<QString, SyncedCard> cards_; // by href
    QHash<int64_t, QString> hrefOf_;   // by contact
    QHash<QString, QString> byUid_;    // hrefs by UID
    QHash<QString, QString> tombstones_; // href -> ETag
    QMultiHash<QString, int64_t> unpaired_; // contacts never synced, by name key
    std::vector<std::pair<SyncedCard, QByteArray>> sent_; // and the card sent, not yet written
    Result result_;
    int done_ = 0, total_ = 0;
    bool noted_ = false; // what this sync changed in the book is noted
};

} // namespace

BigChange::BigChange(int deleteHere, int overwriteHere, int deleteThere, int contacts, bool replaced)
    : SyncError(QCoreApplication::translate(
                    "carddav", "This sync would delete %1 and overwrite %2 of the %3 contacts here, and delete %4 "
                               "contacts on the server; nothing was changed.%5")
                    .arg(deleteHere)
                    .arg(overwriteHere)
                    .arg(contacts)
                    .arg(deleteThere)
                    .arg(replaced ? QCoreApplication::translate(
                                        "carddav", " The server's address book is not the one synced before: it "
                                                   "was reset or replaced.")
                                  : QString())),
      deleteHere(deleteHere), overwriteHere(overwriteHere), deleteThere(deleteThere)
{
}

QString Result::line() const
{
    return QCoreApplication::translate(
               "carddav", "Here: %1 added, %2 changed, %3 deleted. On the server: %4 added, %5 changed, %6 deleted. "
                          "Conflicts: %7.")
        .arg(addedHere)
        .arg(changedHere)
        .arg(deletedHere)
        .arg(addedThere)
        .arg(changedThere)
        .arg(deletedThere)
        .arg(conflicts);
}

namespace {

// How old a lock file that names no process must be to count as left behind.
constexpr int kUnfinishedLockSeconds = 10;

// One sync of a book at a time, in this program or another: a second one
// (a timer's, a scheduled job's) would pair the same cards twice.
std::unique_ptr<QLockFile> lockSync(const store::Database &db)
{
    const QString lockPath = QString::fromStdString(db.path()) + QStringLiteral(".sync-lock");
    auto lock = std::make_unique<QLockFile>(lockPath);
    lock->setStaleLockTime(0); // held for as long as the sync runs, however long
    // A lock file without the holder's process in it was left by a sync
    // killed as it took the lock: no sync holds it once it is a while old.
    qint64 pid = 0;
    QString host, program;
    if (!lock->tryLock(0) && lock->error() == QLockFile::LockFailedError && !lock->getLockInfo(&pid, &host, &program) &&
        QFileInfo(lockPath).lastModified().secsTo(QDateTime::currentDateTime()) > kUnfinishedLockSeconds)
        lock->removeStaleLockFile();
    if (!lock->isLocked() && !lock->tryLock(0))
        throw SyncError(
            lock->error() == QLockFile::LockFailedError
                ? QCoreApplication::translate("carddav",
                                              "Another sync of this address book is running; this one changed nothing.")
                : QCoreApplication::translate("carddav", "The lock file %1 could not be made; nothing was synced.")
                      .arg(lockPath));
    return lock;
}

} // namespace

Synchronizer::Synchronizer(store::ContactBook &book, CardDavClient &client, const QUrl &collection,
                           const QString &user)
    : book_(book), client_(client), collection_(collection.adjusted(QUrl::RemoveUserInfo)), user_(user)
{
}

Result Synchronizer::run(const Progress &progress)
{
    if (book_.damaged())
        throw SyncError(QCoreApplication::translate("carddav", "The address book is damaged (%1); nothing was synced.")
                            .arg(book_.damage()));
    store::Database &db = book_.database();
    const std::unique_ptr<QLockFile> lock = lockSync(db);
    const QString collection = collection_.toString();
    // The server is asked first: a sync it refuses leaves the book untouched.
    QString token;
    if (SyncState::present(db)) {
        const SyncState earlier(db);
        if (QUrl(earlier.collection()).adjusted(QUrl::RemoveUserInfo) == collection_ && earlier.user() == user_)
            token = earlier.token();
    }
    const Listing listing = client_.list(collection_, token);
    SyncState state(db);
    if (state.collection() != collection || state.user() != user_)
        state.setCollection(collection, user_);
    // Every view reads the book once when the sync ends, however it ends.
    store::ContactBook::Batch batch(book_, store::ContactBook::Origin::sync);
    Run work(book_, batch, client_, collection_, state, progress, bigChangesAllowed_);
    Result result = work.run(listing);
    token = listing.token;
    // A token from after what was sent, where nobody else changed the
    // server meanwhile: a server that then loses what was sent (reset, or
    // replaced) no longer knows the token, instead of answering that
    // nothing changed since a state it happens to be in again.
    if (!token.isEmpty() && (result.addedThere || result.changedThere || result.deletedThere)) {
        const Listing after = client_.list(collection_, token);
        if (!after.forgotten && work.onlyOwnChanges(after))
            token = after.token;
    }
    if (token != state.token())
        state.setToken(token);
    return result;
}

} // namespace carddav

namespace carddav {

size_t undoLastSync(store::ContactBook &book)
{
    store::Database &db = book.database();
    const std::unique_ptr<QLockFile> lock = lockSync(db);
    if (!SyncState::present(db))
        throw SyncError(QCoreApplication::translate("carddav", "The last sync changed nothing here, or was taken "
                                                               "back already; nothing was changed."));
    SyncState state(db);
    const store::ContactBook::Changes last = state.lastChanges();
    if (last.empty())
        throw SyncError(QCoreApplication::translate("carddav", "The last sync changed nothing here, or was taken "
                                                               "back already; nothing was changed."));
    book.replaceRows(last.after, last.before, last.cards);
    state.forgetChanges();
    std::set<int64_t> contacts;
    for (const auto *side : {&last.before, &last.after})
        for (const store::Contact &c : *side)
            contacts.insert(c.id);
    return contacts.size();
}

void undoSync(store::ContactBook &book, const store::ContactBook::Changes &changes)
{
    // No lock: replaceRows checks in its transaction that every row is as
    // the sync left it, and a later sync's note is another.
    store::Database &db = book.database();
    bool last = false;
    if (SyncState::present(db)) {
        const store::ContactBook::Changes noted = SyncState(db).lastChanges();
        last = noted.before == changes.before && noted.after == changes.after && noted.cards == changes.cards;
    }
    book.replaceRows(changes.after, changes.before, changes.cards);
    if (last)
        SyncState(db).forgetChanges();
}

} // namespace carddav
