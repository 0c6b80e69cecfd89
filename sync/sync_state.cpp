/*
 * Keeps the sync's own tables beside the contacts: a settings row, one row per server card keyed
 * by href, tombstones, and an undo note. The constructor makes or upgrades these tables, so the
 * other methods assume they exist. fieldsHash hashes a Contact, while contactHashes hashes the
 * book's raw rows. Both must feed the same bytes in the same order, since the synchronizer
 * compares one with the other to tell a contact changed here.
 */
#include "sync/sync_state.h"

#include "sync/server_card.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace carddav {
namespace {

using store::Contact;
using store::Database;
using store::Statement;

constexpr char kCardTable[] = "zendrel_sync_card";

QString textOf(std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(v.size())); }
std::string_view bytes(const QByteArray &b) { return {b.constData(), size_t(b.size())}; }

// The one row of settings, the cards by their address, the tombstones, and
// the rows the last sync changed (`side` 0: before it, 1: after it).
constexpr char kCreate[] = R"(
create table if not exists zendrel_sync (collection text not null, user text not null, token text);
create table if not exists zendrel_sync_card (
    href text primary key, uid text not null, etag text not null, hash text not null, contact_id integer,
    card_hash text not null default '');
create index if not exists zendrel_sync_card_contact on zendrel_sync_card (contact_id);
create table if not exists zendrel_sync_tombstone (href text primary key, etag text not null);
create table if not exists zendrel_sync_undo (
    side integer not null, contact_id integer not null, fields text not null,
    card_changed integer not null default 0, card blob, primary key (side, contact_id));
)";

// A contact removed here, by whatever program: its card becomes a tombstone.
constexpr char kTombstoneTrigger[] = R"(
create trigger if not exists zendrel_sync_removed after delete on zendrel begin
    insert or replace into zendrel_sync_tombstone (href, etag)
        select href, etag from zendrel_sync_card where contact_id = old.rowid;
    delete from zendrel_sync_card where contact_id = old.rowid;
end;
)";

bool hasTrigger(const Database &db)
{
    Statement trigger(db, "select 1 from sqlite_master where type = 'trigger' and name = 'zendrel_sync_removed'");
    return trigger.step();
}

// Reads the settings row; no row or a NULL gives an empty string. The column name is pasted into
// the SQL, and only fixed names are passed here.
QString setting(const Database &db, const char *column)
{
    Statement select(db, std::string("select ") + column + " from zendrel_sync");
    return select.step() && !select.isNull(0) ? textOf(select.text(0)) : QString();
}

// Parameters follow kPutCard's column order. A contactId of 0 goes in as NULL, which cards() reads
// back as 0, so the card of a removed contact round-trips unchanged.
void bindCard(Statement &s, const SyncedCard &c)
{
    const QByteArray href = c.href.toUtf8(), uid = c.uid.toUtf8(), etag = c.etag.toUtf8();
    s.bind(1, bytes(href));
    s.bind(2, bytes(uid));
    s.bind(3, bytes(etag));
    s.bind(4, bytes(c.hash));
    if (c.contactId)
        s.bind(5, c.contactId);
    else
        s.bindNull(5);
    s.bind(6, bytes(c.cardHash));
}

// Keyed on href: a card whose href is already stored replaces that whole row.
constexpr char kPutCard[] = "insert or replace into zendrel_sync_card (href, uid, etag, hash, contact_id, card_hash) "
                            "values (?1, ?2, ?3, ?4, ?5, ?6)";

bool hasColumn(const Database &db, const char *column)
{
    Statement info(db, "select 1 from pragma_table_info('zendrel_sync_card') where name = ?1");
    info.bind(1, column);
    return info.step();
}

// One field of a fields hash, as stored, in UTF-8.
void addField(QCryptographicHash &hash, const QByteArray &value)
{
    // Example: fields ab and c feed ab\0c\0, while fields a and bc feed a\0bc\0.
    hash.addData(value);
    hash.addData(QByteArrayView("\0", 1)); // no two field lists hash alike by moving text across
}

// A contact's fields as a JSON array, a Null as null.
QByteArray fieldsText(const Contact &c)
{
    // Holds one element per field, by position, so contactFrom can put each back; a field with no
    // value becomes null rather than an empty string.
    QJsonArray fields;
    for (const auto &value : c.values)
        fields.append(value ? QJsonValue(*value) : QJsonValue());
    return QJsonDocument(fields).toJson(QJsonDocument::Compact);
}

Contact contactFrom(int64_t id, std::string_view text)
{
    Contact c;
    c.id = id;
    const QJsonArray fields = QJsonDocument::fromJson(QByteArray(text.data(), qsizetype(text.size()))).array();
    // Extra elements are ignored, and missing ones leave their fields without a value. Text that
    // is not a JSON array gives a contact holding only its id.
    for (int f = 0; f < store::kFieldCount && f < fields.size(); ++f)
        if (!fields[f].isNull())
            c.values[size_t(f)] = fields[f].toString();
    return c;
}

// The address without a user name or password: those are never stored here.
QString withoutLogin(const QString &url) { return QUrl(url).adjusted(QUrl::RemoveUserInfo).toString(); }

} // namespace

QByteArray fieldsHash(const Contact &c)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Every stored value is dereferenced below, so asStored must give every field a value.
    const Contact stored = store::asStored(c);
    for (const auto &value : stored.values)
        addField(hash, value->toUtf8());
    return hash.result().toHex();
}

// Hex SHA-1 is 40 characters long, so it never equals the empty card_hash that marks a hash not
// known.
QByteArray cardHash(const QByteArray &card) { return QCryptographicHash::hash(card, QCryptographicHash::Sha1).toHex(); }

SyncState::SyncState(Database &db) : db_(db)
{
    if (!present(db_))
        db_.exec(kCreate);
    // Running kCreate again does no harm, since each of its statements is if not exists.
    if (!hasTrigger(db_))
        db_.exec((std::string(kCreate) + kTombstoneTrigger).c_str()); // also for a book set up before either was made
    // This must come before moveCardsIn, which writes card_hash.
    if (!hasColumn(db_, "card_hash")) // made by an earlier version
        db_.exec("alter table zendrel_sync_card add column card_hash text not null default ''");
    // Only the older layout has this column; moveCardsIn drops it, so the move runs once.
    if (hasColumn(db_, "card"))
        moveCardsIn();
}

void SyncState::moveCardsIn()
{
    // Moving the cards, noting their hashes and dropping the column all commit together at the
    // end.
    store::Transaction transaction(db_);
    store::ContactBook::KeptCards cards;
    // The card of each contact still here, with its own kept card if any.
    Statement select(db_, db_.hasTable("zendrel_card")
                              ? "select s.contact_id, s.card, k.card from zendrel_sync_card s "
                                "join zendrel on zendrel.rowid = s.contact_id "
                                "left join zendrel_card k on k.contact_id = s.contact_id"
                              : "select s.contact_id, s.card, null from zendrel_sync_card s "
                                "join zendrel on zendrel.rowid = s.contact_id");
    // The join with the contact table skips cards of contacts removed here, and those cards go
    // with the column. A contact with its own kept card gets joinedCard of both cards; any other
    // contact gets the synced card alone.
    while (select.step()) {
        const std::string_view synced = select.text(1), own = select.text(2);
        const QByteArray card(synced.data(), qsizetype(synced.size()));
        cards[select.integer(0)] = select.isNull(2) ? card : joinedCard(card, QByteArray(own.data(), qsizetype(own.size())));
    }
    // Ends the read before the book writes cards and the column is dropped, so no statement is
    // left open on the table.
    select.reset();
    store::ContactBook::moveCardsIn(db_, cards);
    // Noting each moved card's hash makes the synchronizer take it as the card last in step, not
    // as one another writer put in.
    Statement noteHash(db_, "update zendrel_sync_card set card_hash = ?1 where contact_id = ?2");
    for (const auto &[id, card] : cards) {
        noteHash.bind(1, bytes(cardHash(*card)));
        noteHash.bind(2, id);
        noteHash.step();
        noteHash.reset();
    }
    db_.exec("alter table zendrel_sync_card drop column card");
    transaction.commit();
}

// Prepared once and reset before each use; callers bind every parameter afresh.
Statement &SyncState::prepared(std::optional<Statement> &statement, const char *sql)
{
    if (!statement)
        statement.emplace(db_, sql);
    statement->reset();
    return *statement;
}

bool SyncState::present(Database &db) { return db.hasTable(kCardTable); }

QString SyncState::collection() const { return setting(db_, "collection"); }
QString SyncState::user() const { return setting(db_, "user"); }
QString SyncState::token() const { return setting(db_, "token"); }

void SyncState::setCollection(const QString &url, const QString &user)
{
    store::Transaction transaction(db_);
    // Both addresses are compared without login, so an address that differs only in user name or
    // password keeps the cards, tombstones and undo note.
    const QString address = withoutLogin(url);
    if (address != withoutLogin(collection()))
        db_.exec("delete from zendrel_sync_card; delete from zendrel_sync_tombstone; delete from zendrel_sync_undo; "
                 "delete from zendrel_sync");
    // The row is replaced even for the same address, so the token is left NULL afterwards.
    db_.exec("delete from zendrel_sync");
    Statement insert(db_, "insert into zendrel_sync (collection, user) values (?1, ?2)");
    insert.bind(1, address.toStdString());
    insert.bind(2, user.toStdString());
    insert.step();
    transaction.commit();
}

void SyncState::setToken(const QString &token)
{
    // With no settings row yet, nothing is stored.
    Statement update(db_, "update zendrel_sync set token = ?1");
    update.bind(1, token.toStdString());
    update.step();
}

std::vector<SyncedCard> SyncState::cards() const
{
    std::vector<SyncedCard> all;
    Statement select(db_, "select href, uid, etag, hash, contact_id, card_hash from zendrel_sync_card");
    while (select.step()) {
        const std::string_view hash = select.text(3), card = select.text(5);
        all.push_back({textOf(select.text(0)), textOf(select.text(1)), textOf(select.text(2)),
                       QByteArray(hash.data(), qsizetype(hash.size())), select.isNull(4) ? 0 : select.integer(4),
                       QByteArray(card.data(), qsizetype(card.size()))});
    }
    return all;
}

SyncState::BookHashes SyncState::contactHashes(const store::ContactBook &book)
{
    BookHashes hashes;
    // Static and reading the book alone; one hash object is reset for each row.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    book.eachRowWithCard([&](int64_t id, const std::array<std::string_view, store::kFieldCount> &fields,
                             std::string_view card) {
        hash.reset();
        // As asStored makes it: the name in its stored form, a Null empty;
        // every text through QString as a Contact holds it.
        addField(hash, store::storedName(textOf(fields[0])).toUtf8());
        // Field order must match fieldsHash's; field 0 went in above through storedName.
        for (int f = 1; f < store::kFieldCount; ++f)
            addField(hash, textOf(fields[size_t(f)]).toUtf8());
        hashes.fields.insert(id, hash.result().toHex());
        // An empty card counts as none, so the contact gets no entry in cards.
        if (!card.empty())
            hashes.cards.insert(id, cardHash(QByteArray::fromRawData(card.data(), qsizetype(card.size()))));
    });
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

void SyncState::putCard(const SyncedCard &card)
{
    Statement &put = prepared(putCard_, kPutCard);
    bindCard(put, card);
    put.step();
    put.reset();
}

void SyncState::link(const std::vector<SyncedCard> &cards)
{
    store::Transaction transaction(db_);
    for (const SyncedCard &card : cards)
        putCard(card);
    transaction.commit();
}

// Removes only the card row. When this runs before the contact's removal in one transaction, the
// tombstone trigger finds no card to copy, so no tombstone is made.
void SyncState::unlink(const QString &href)
{
    Statement &forget = prepared(unlink_, "delete from zendrel_sync_card where href = ?1");
    forget.bind(1, href.toStdString());
    forget.step();
    forget.reset();
}

void SyncState::dropTombstone(const QString &href)
{
    Statement &drop = prepared(dropTombstone_, "delete from zendrel_sync_tombstone where href = ?1");
    drop.bind(1, href.toStdString());
    drop.step();
    drop.reset();
}

bool SyncState::noteChanges(const store::ContactBook::ChangeLog &log, bool first)
{
    std::vector<store::ContactBook::ChangeLog::Row> rows = log.rows();
    std::erase_if(rows, [](const auto &row) { return !row.changed(); });
    // A write that changed nothing returns before forgetting, so the previous sync's note stays
    // until this sync's first write with changes, which the caller marks as first.
    if (rows.empty())
        return false;
    if (first)
        forgetChanges();
    // Before the sync: the state first noted, empty text for a row that was
    // not there. After it: the last, no row for one that is gone.
    Statement &before = prepared(noteBefore_, "insert or ignore into zendrel_sync_undo (side, contact_id, fields, "
                                              "card_changed, card) values (0, ?1, ?2, ?3, ?4)");
    // Side 1 keeps the latest state through insert or replace, and side 0 keeps the first through
    // insert or ignore. So a contact changed by two writes of one sync keeps its state from before
    // both.
    Statement &after =
        prepared(noteAfter_, "insert or replace into zendrel_sync_undo (side, contact_id, fields) values (1, ?1, ?2)");
    // A missing side-1 row marks a contact that the sync removed.
    Statement &gone = prepared(noteGone_, "delete from zendrel_sync_undo where side = 1 and contact_id = ?1");
    for (const auto &row : rows) {
        // Empty text marks a contact that the sync added; lastChanges skips it on that side.
        const QByteArray was = row.before ? fieldsText(*row.before) : QByteArray("");
        before.bind(1, row.id);
        before.bind(2, bytes(was));
        // The kept card as it was, when the sync changed or removed it.
        before.bind(3, int64_t(row.cardBefore.has_value()));
        // card_changed says whether the card changed at all. The card column is NULL both when it
        // did not change and when the contact had no card before.
        if (row.cardBefore && *row.cardBefore)
            before.bind(4, bytes(**row.cardBefore));
        else
            before.bindNull(4);
        before.step();
        before.reset();
        Statement &now = row.after ? after : gone;
        now.bind(1, row.id);
        if (row.after)
            now.bind(2, bytes(fieldsText(*row.after)));
        now.step();
        now.reset();
    }
    return true;
}

store::ContactBook::Changes SyncState::lastChanges() const
{
    store::ContactBook::Changes changes;
    Statement select(db_, "select side, contact_id, fields, card_changed, card from zendrel_sync_undo "
                          "order by contact_id");
    while (select.step()) {
        const int64_t id = select.integer(1);
        // Only side-0 rows with card_changed set give a card: its old bytes, or nothing when the
        // contact had no card before.
        if (select.integer(0) == 0 && select.integer(3))
            changes.cards[id] = select.isNull(4) ? std::nullopt
                                                 : std::optional(QByteArray(select.text(4).data(),
                                                                            qsizetype(select.text(4).size())));
        // Empty fields text, meaning no contact on that side, adds nothing to before or after.
        if (!select.text(2).empty())
            (select.integer(0) == 0 ? changes.before : changes.after).push_back(contactFrom(id, select.text(2)));
    }
    return changes;
}

// Clears every noted row on both sides; it runs when a sync's first write with changes is noted
// and once the changes are taken back.
void SyncState::forgetChanges() { db_.exec("delete from zendrel_sync_undo"); }

} // namespace carddav
