/*
 * Keeps the sync state of a book in its own tables: one settings row (collection address, user and
 * token), each card by its href with etag, text, fields hash and linked contact, and tombstones
 * for linked contacts that were removed. The SyncState constructor creates the tables when they
 * are missing. `fieldsHash` and `contactHashes` hash a contact in the same way, so comparing a
 * card's stored hash with its row's current hash shows whether the contact changed locally. `keep`
 * writes contacts and their cards in one transaction.
 */
#include "store/sync_state.h"

#include "store/contact_table.h"

#include <QCryptographicHash>
#include <QUrl>

namespace store {
namespace {

// The presence of this table is taken to mean that every sync table exists.
constexpr char kCardTable[] = "zendrel_sync_card";

QString textOf(std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(v.size())); }
std::string_view bytes(const QByteArray &b) { return {b.constData(), size_t(b.size())}; }

// The one row of settings, the cards by their address, the tombstones.
constexpr char kCreate[] = R"(
create table if not exists zendrel_sync (collection text not null, user text not null, token text);
create table if not exists zendrel_sync_card (
    href text primary key, uid text not null, etag text not null, card text not null,
    hash text not null, contact_id integer);
create index if not exists zendrel_sync_card_contact on zendrel_sync_card (contact_id);
create table if not exists zendrel_sync_tombstone (href text primary key, etag text not null);
)";

QString setting(const Database &db, const char *column)
{
    Statement select(db, std::string("select ") + column + " from zendrel_sync");
    // Gives an empty QString when there is no settings row or the value is NULL. Only fixed column
    // names are spliced into the SQL.
    return select.step() && !select.isNull(0) ? textOf(select.text(0)) : QString();
}

void bindCard(Statement &s, const SyncedCard &c)
{
    const QByteArray href = c.href.toUtf8(), uid = c.uid.toUtf8(), etag = c.etag.toUtf8();
    s.bind(1, bytes(href));
    s.bind(2, bytes(uid));
    s.bind(3, bytes(etag));
    s.bind(4, bytes(c.card));
    s.bind(5, bytes(c.hash));
    // A contact id of 0 is stored as NULL, and `cards` reads NULL back as 0.
    if (c.contactId)
        s.bind(6, c.contactId);
    else
        s.bindNull(6);
}

// href is the primary key, so writing a card for a known href replaces its row.
constexpr char kPutCard[] =
    "insert or replace into zendrel_sync_card (href, uid, etag, card, hash, contact_id) values (?1, ?2, ?3, ?4, ?5, ?6)";

} // namespace

Contact asStored(const Contact &c)
{
    Contact stored = c;
    // Missing values become empty strings, so every value is set; fieldsHash relies on this.
    for (auto &value : stored.values)
        value = value.value_or(QString());
    stored[Field::name] = storedName(c.text(Field::name));
    return stored;
}

namespace {

// One field of a fields hash, as stored, in UTF-8.
void addField(QCryptographicHash &hash, const QByteArray &value)
{
    hash.addData(value);
    // The zero byte keeps fields apart: for example, ("ab", "c") and ("a", "bc") hash differently.
    hash.addData(QByteArrayView("\0", 1)); // no two field lists hash alike by moving text across
}

} // namespace

QByteArray fieldsHash(const Contact &c)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Hashing the stored form makes a contact hash the same before it is written and after it is
    // read back.
    const Contact stored = asStored(c);
    for (const auto &value : stored.values)
        addField(hash, value->toUtf8());
    // The result is the hex form of SHA-1, 40 characters.
    return hash.result().toHex();
}

void noteRemoved(Database &db, int64_t contactId)
{
    // A book that never synced has no cards to turn into tombstones.
    if (!db.hasTable(kCardTable))
        return;
    // Tombstones copy href and etag from the card rows, so they must be written before those rows
    // are deleted.
    Statement tombstone(db, "insert or replace into zendrel_sync_tombstone (href, etag) "
                            "select href, etag from zendrel_sync_card where contact_id = ?1");
    tombstone.bind(1, contactId);
    tombstone.step();
    Statement forget(db, "delete from zendrel_sync_card where contact_id = ?1");
    forget.bind(1, contactId);
    forget.step();
}

SyncState::SyncState(Database &db) : db_(db)
{
    if (!present(db_))
        db_.exec(kCreate);
}

bool SyncState::present(Database &db) { return db.hasTable(kCardTable); }

QString SyncState::collection() const { return setting(db_, "collection"); }
QString SyncState::user() const { return setting(db_, "user"); }
QString SyncState::token() const { return setting(db_, "token"); }

namespace {

// The address without a user name or password: those are never stored here.
QString withoutLogin(const QString &url) { return QUrl(url).adjusted(QUrl::RemoveUserInfo).toString(); }

} // namespace

void SyncState::setCollection(const QString &url, const QString &user)
{
    Transaction transaction(db_);
    const QString address = withoutLogin(url);
    // A new address, compared without user info, drops every card and tombstone. A new user at the
    // same address keeps them.
    if (address != withoutLogin(collection()))
        db_.exec("delete from zendrel_sync_card; delete from zendrel_sync_tombstone; delete from zendrel_sync");
    // The settings row is always replaced, so there is at most one. The new row has a NULL token.
    db_.exec("delete from zendrel_sync");
    Statement insert(db_, "insert into zendrel_sync (collection, user) values (?1, ?2)");
    insert.bind(1, address.toStdString());
    insert.bind(2, user.toStdString());
    insert.step();
    transaction.commit();
}

void SyncState::setToken(const QString &token)
{
    // With no settings row, nothing is updated and the token is lost.
    Statement update(db_, "update zendrel_sync set token = ?1");
    update.bind(1, token.toStdString());
    update.step();
}

std::vector<SyncedCard> SyncState::cards() const
{
    std::vector<SyncedCard> all;
    Statement select(db_, "select href, uid, etag, card, hash, contact_id from zendrel_sync_card");
    while (select.step()) {
        const std::string_view card = select.text(3), hash = select.text(4);
        all.push_back({textOf(select.text(0)), textOf(select.text(1)), textOf(select.text(2)),
                       QByteArray(card.data(), qsizetype(card.size())), QByteArray(hash.data(), qsizetype(hash.size())),
                       select.isNull(5) ? 0 : select.integer(5)});
    }
    return all;
}

QHash<int64_t, QByteArray> SyncState::contactHashes() const
{
    QHash<int64_t, QByteArray> hashes;
    // Column 1 is the name and field f is at column f + 1, the order in which fieldsHash walks a
    // Contact's values.
    Statement select(db_, "select rowid, " + contacts::columnList() + " from zendrel");
    QCryptographicHash hash(QCryptographicHash::Sha1);
    while (select.step()) {
        hash.reset();
        // As asStored makes it: the name in its stored form, a Null empty;
        // every text through QString as a Contact holds it.
        addField(hash, storedName(textOf(select.text(1))).toUtf8());
        // A NULL column reads as empty text, matching the empty string that asStored puts in a
        // missing value.
        for (int f = 1; f < kFieldCount; ++f)
            addField(hash, textOf(select.text(f + 1)).toUtf8());
        hashes.insert(select.integer(0), hash.result().toHex());
    }
    return hashes;
}

std::vector<Tombstone> SyncState::tombstones() const
{
    std::vector<Tombstone> all;
    Statement select(db_, "select href, etag from zendrel_sync_tombstone");
    while (select.step())
        all.push_back({textOf(select.text(0)), textOf(select.text(1))});
    return all;
}

std::vector<int64_t> SyncState::keep(const std::vector<std::pair<Contact, SyncedCard>> &contacts)
{
    std::vector<int64_t> ids;
    Transaction transaction(db_);
    Statement exists(db_, "select 1 from zendrel where rowid = ?1");
    Statement insert(db_, contacts::insertStatement());
    Statement update(db_, contacts::updateStatement());
    Statement putCard(db_, kPutCard);
    for (const auto &[contact, card] : contacts) {
        const Contact stored = asStored(contact);
        exists.bind(1, contact.id);
        // An id of 0 is never looked up and always gives a new row.
        const bool there = contact.id && exists.step();
        // Resetting clears the binding, so the next contact binds its own id.
        exists.reset();
        Statement &write = there ? update : insert;
        for (int f = 0; f < kFieldCount; ++f)
            write.bind(f + 1, stored.text(Field(f)).toStdString());
        if (there)
            write.bind(15, contact.id);
        write.step();
        write.reset();
        // Read right after the insert, before another write can change the last row id.
        const int64_t id = there ? contact.id : db_.lastInsertRowid();
        ids.push_back(id);
        // A contact without an href is written with no card.
        if (card.href.isEmpty())
            continue;
        SyncedCard linked = card;
        linked.contactId = id;
        // A card given without a hash gets the hash of the contact as stored.
        if (linked.hash.isEmpty())
            linked.hash = fieldsHash(stored);
        bindCard(putCard, linked);
        putCard.step();
        putCard.reset();
    }
    // Every contact and card is written, or none if any step throws.
    transaction.commit();
    return ids;
}

void SyncState::link(const std::vector<SyncedCard> &cards)
{
    Transaction transaction(db_);
    Statement putCard(db_, kPutCard);
    for (const SyncedCard &card : cards) {
        bindCard(putCard, card);
        putCard.step();
        putCard.reset();
    }
    transaction.commit();
}

void SyncState::unlink(const QString &href)
{
    // Only the card row goes; the contact it linked to stays.
    Statement forget(db_, "delete from zendrel_sync_card where href = ?1");
    forget.bind(1, href.toStdString());
    forget.step();
}

void SyncState::removeWithCard(const QString &href, int64_t contactId)
{
    Transaction transaction(db_);
    Statement remove(db_, "delete from zendrel where rowid = ?1");
    remove.bind(1, contactId);
    remove.step();
    unlink(href);
    dropTombstone(href);
    transaction.commit();
}

void SyncState::dropTombstone(const QString &href)
{
    Statement drop(db_, "delete from zendrel_sync_tombstone where href = ?1");
    drop.bind(1, href.toStdString());
    drop.step();
}

} // namespace store
