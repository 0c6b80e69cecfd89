/*
 * Reads and writes the contacts in the zendrel table and keeps a name index that lookups by name
 * depend on. The index is read in the background on a read-only connection of its own. It is read
 * again whenever SQLite's data_version shows that another connection committed. The save paths
 * first make sure the index is read, then change rows inside one transaction and update the index
 * to match. If anything throws, they drop the index so that it is rebuilt. Failures that isDamage
 * recognises are recorded once through guarded, and writes are refused until reload. Batch gathers
 * the Writes of its transactions in a ChangeLog and announces them once when it is destroyed.
 */
#include "store/contact_book.h"

#include "store/contact_table.h"
#include "store/database_copy.h"
#include "store/shown_value.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QStringEncoder>

#include <algorithm>

namespace store {
namespace {

using contacts::kColumns;

// Column 0 is the row id and columns 1 to 14 are the fields in Field order, which contactAt and
// eachRow read as f + 1.
const std::string kSelect = "select rowid, " + contacts::columnList() + " from zendrel";
const std::string kInsert = contacts::insertStatement();

QString textOf(std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(v.size())); }

Contact contactAt(const Statement &row)
{
    Contact c;
    c.id = row.integer(0);
    // A SQL NULL column stays an empty optional, so a Null remains distinct from empty text.
    for (int f = 0; f < kFieldCount; ++f)
        if (!row.isNull(f + 1))
            c.values[size_t(f)] = textOf(row.text(f + 1));
    return c;
}

void bindFields(Statement &statement, const Contact &c)
{
    // Unlike bindStored, this keeps a Null as SQL NULL and the name exactly as the contact holds
    // it, untrimmed.
    for (int f = 0; f < kFieldCount; ++f) {
        if (c.values[size_t(f)])
            statement.bind(f + 1, c.values[size_t(f)]->toStdString());
        else
            statement.bindNull(f + 1);
    }
}

// Binds ?1 to ?14 to the fields as they are stored: a Null as empty text and
// the name as given. One buffer takes each field's UTF-8 in turn, as SQLite
// copies what is bound.
void bindStored(Statement &statement, const Contact &c, const QString &name)
{
    // Stateless, so each field is encoded on its own, with nothing carried over from the field
    // before.
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    std::string buffer;
    for (int f = 0; f < kFieldCount; ++f) {
        const std::optional<QString> &value = c.values[size_t(f)];
        // For the name column the caller's stored name is used, not the contact's value; a missing
        // value gives an empty view and so empty text.
        const QStringView text = f == int(Field::name) ? QStringView(name) : value ? QStringView(*value) : QStringView();
        // requiredSpace is only an upper bound, so the bound length is taken from where
        // appendToBuffer stopped, not from the buffer's size.
        buffer.resize(size_t(utf8.requiredSpace(text.size())));
        const char *end = utf8.appendToBuffer(buffer.data(), text);
        statement.bind(f + 1, std::string_view(buffer.data(), size_t(end - buffer.data())));
    }
}

// A page cache of 64 MB while it lives, so that a bulk write keeps its
// pages in memory until the commit rather than spilling them one by one;
// the connection's own size again after.
class LargerCache {
public:
    // Reads the current size first so the destructor can restore it; a negative cache_size counts
    // KiB, and 65536 KiB is 64 MB.
    explicit LargerCache(Database &db) : db_(db)
    {
        Statement size(db_, "pragma cache_size");
        size.step();
        size_ = size.integer(0);
        db_.exec("pragma cache_size = -65536");
    }
    ~LargerCache()
    {
        // A destructor is noexcept by default, so a StoreError that escaped it would end the
        // program.
        try {
            db_.exec(("pragma cache_size = " + std::to_string(size_)).c_str());
        } catch (const StoreError &) {
            // Only the cache stays larger; nothing written depends on it.
        }
    }
    // Not copyable: each copy would restore the size on its own.
    LargerCache(const LargerCache &) = delete;
    LargerCache &operator=(const LargerCache &) = delete;

private:
    Database &db_;
    int64_t size_ = 0;
};

// ---- Kept cards ----
using contacts::kCardTable;
using contacts::kMakeCardTable;

// The view points into the array's bytes and holds only while the array lives.
std::string_view bytesOf(const QByteArray &b) { return {b.constData(), size_t(b.size())}; }

} // namespace

// The kept cards of one transaction, through statements prepared once.
class CardTable {
public:
    explicit CardTable(Database &db) : db_(db) {}
    std::optional<QByteArray> read(int64_t id)
    {
        // Without the table no contact has a card, and preparing a select on a missing table would
        // fail.
        if (!made())
            return std::nullopt;
        Statement &select = statement(select_, "select card from zendrel_card where contact_id = ?1");
        select.bind(1, id);
        std::optional<QByteArray> card;
        if (select.step())
            card = QByteArray(select.text(0).data(), qsizetype(select.text(0).size()));
        // Reset so the prepared statement can be bound again and keeps no read open.
        select.reset();
        return card;
    }
    void put(int64_t id, const std::optional<QByteArray> &card)
    {
        // Dropping a card where no table exists does nothing, so the table is made only when there
        // is a card to write.
        if (!card && !made())
            return;
        if (!made()) {
            db_.exec(kMakeCardTable);
            made_ = true;
        }
        // A card replaces the one kept for the contact, and nullopt deletes it.
        Statement &write = card ? statement(put_, "insert or replace into zendrel_card (contact_id, card) values (?1, ?2)")
                                : statement(drop_, "delete from zendrel_card where contact_id = ?1");
        write.bind(1, id);
        if (card)
            write.bind(2, bytesOf(*card));
        write.step();
        write.reset();
    }

private:
    // hasTable is asked once and the answer cached; put sets it to true after making the table.
    bool made()
    {
        if (!made_)
            made_ = db_.hasTable(kCardTable);
        return *made_;
    }
    // Each statement is prepared on first use and kept for the CardTable's lifetime.
    Statement &statement(std::optional<Statement> &s, const char *sql)
    {
        if (!s)
            s.emplace(db_, sql);
        return *s;
    }
    Database &db_;
    std::optional<bool> made_;
    std::optional<Statement> select_, put_, drop_;
};
// ---- end of kept cards ----


ContactBook::ContactBook(Database &db, QObject *parent) : QObject(parent), db_(db)
{
    // The version as first seen; refreshIfChanged compares against it.
    version_ = dataVersion();
}

void ContactBook::prepare()
{
    // Starts the index read early unless it is already read or being read, so the first lookup
    // waits less.
    if (!index_ && !reading_.valid())
        startIndex();
}

ContactBook::~ContactBook()
{
    // The check captures this and posts back to it, so the book waits for it and for the index
    // read before it goes.
    if (reading_.valid())
        reading_.wait();
    if (checking_.valid())
        checking_.wait();
}

void ContactBook::startIndex()
{
    // Waits for a read in flight, drops the index and records the data version the new read starts
    // from, which index() compares against.
    if (reading_.valid())
        reading_.wait();
    index_.reset();
    indexVersion_ = dataVersion();
    // On a connection of its own, so the window goes on meanwhile.
    reading_ = std::async(std::launch::async, [path = db_.path()] {
        // Opened read-only; an exception thrown here reaches index() through the future's get.
        return NameIndex::read(Database(path, Database::Mode::ReadOnly));
    });
}

NameIndex &ContactBook::index()
{
    // Rows another connection wrote since it was read would be missed.
    if (index_ && dataVersion() != indexVersion_)
        startIndex();
    // A read that was never started is started here and then waited for, so the caller gets a
    // finished index or an exception.
    if (!index_) {
        if (!reading_.valid())
            startIndex();
        try {
            // get rethrows what the background read threw, and the read is then done again on the
            // book's own connection.
            index_.emplace(reading_.get());
        } catch (const StoreError &) {
            index_.emplace(NameIndex::read(db_)); // says what is wrong, or reads it after all
        }
        if (dataVersion() != indexVersion_)
            return index(); // another connection wrote while it was read: read it again
    }
    return *index_;
}

int64_t ContactBook::dataVersion() const
{
    // Asked before every name lookup (an import's count asks thousands of
    // times): prepared once.
    if (!versionQuery_)
        versionQuery_.emplace(db_, "pragma data_version");
    versionQuery_->reset(); // also after a step that failed
    versionQuery_->step();
    // data_version changes when another connection commits but not on this connection's own
    // commits, so the book's own saves keep the index without a new read.
    const int64_t version = versionQuery_->integer(0);
    versionQuery_->reset();
    return version;
}

// The highest row id now stored; saveAll treats rows up to it as the ones stored before the
// import.
int64_t ContactBook::lastRowid() const
{
    Statement last(db_, "select max(rowid) from zendrel");
    last.step();
    return last.integer(0);
}

Statement &ContactBook::prepared(std::optional<Statement> &statement, const std::string &sql)
{
    // A slot holds one statement, prepared on first use; once the slot is filled, later sql is
    // ignored.
    if (!statement)
        statement.emplace(db_, sql);
    statement->reset(); // also after a step that failed
    return *statement;
}

template <class Work>
auto ContactBook::guarded(Work &&work) -> decltype(work())
{
    try {
        return work();
    } catch (const StoreError &e) {
        if (isDamage(e))
            noteDamage(QString::fromStdString(e.what()));
        throw;
    }
}

void ContactBook::noteDamage(const QString &reason)
{
    // Only the first reason is kept and signalled; later ones are dropped until reload clears
    // damage_.
    if (!damage_.isEmpty())
        return;
    damage_ = reason;
    emit damageFound(reason);
}

void ContactBook::refuseIfDamaged() const
{
    // Write paths call this first; reads go on while the book is marked damaged.
    if (!damage_.isEmpty())
        throw StoreError(-1, QCoreApplication::translate("store", "The address book is damaged (%1), so nothing more "
                                                                  "is written to it.")
                                 .arg(damage_)
                                 .toStdString());
}

void ContactBook::checkInBackground()
{
    // The future's result is never taken, so once a check has started checking_ stays valid and
    // later calls start none.
    if (checking_.valid())
        return;
    checking_ = std::async(std::launch::async, [this, path = db_.path()] {
        QString found;
        try {
            const Database db(path, Database::Mode::ReadOnly);
            // quick_check(1) reports at most one problem, and a first row other than "ok" is that
            // problem.
            Statement check(db, "pragma quick_check(1)");
            if (check.step() && check.text(0) != "ok")
                found = textOf(check.text(0));
        } catch (const StoreError &e) {
            // Only damage counts; any other error leaves found empty.
            if (isDamage(e))
                found = QString::fromStdString(e.what());
        }
        if (!found.isEmpty())
            QMetaObject::invokeMethod(this, [this, found] { noteDamage(found); }, Qt::QueuedConnection);
        return found;
    });
}

Rescued ContactBook::rescue(const QString &keepAs)
{
    const QString path = QString::fromStdString(db_.path());
    // An existing file at keepAs is never replaced; the copy is made before anything else is
    // touched.
    if (QFile::exists(keepAs) || !QFile::copy(path, keepAs))
        throw StoreError(-1, QCoreApplication::translate("store", "The damaged file could not be kept as %1.")
                                 .arg(keepAs)
                                 .toStdString());
    // The rescue works in a NewBook, which is put in place only after rescueContacts returns;
    // reload then clears damage_ and reads the index again.
    NewBook rescued(db_);
    const Rescued result = rescueContacts(db_, rescued.database());
    rescued.putInPlace(db_);
    reload();
    return result;
}

std::optional<Contact> ContactBook::find(int64_t id)
{
    return guarded([&]() -> std::optional<Contact> {
        // One statement is prepared for every lookup by id; an id that is not stored gives
        // nullopt.
        Statement &one = prepared(selectOne_, kSelect + " where rowid = ?1");
        one.bind(1, id);
        std::optional<Contact> found;
        if (one.step())
            found = contactAt(one);
        one.reset(); // no read left open on the file
        return found;
    });
}

std::vector<Contact> ContactBook::all() const
{
    std::vector<Contact> contacts;
    Statement every(db_, kSelect + " order by rowid");
    while (every.step())
        contacts.push_back(contactAt(every));
    return contacts;
}

void ContactBook::eachRow(const RowVisitor &visit) const
{
    // The same array is filled again for each row, so visit must copy anything it keeps past the
    // call.
    Statement every(db_, kSelect + " order by rowid");
    std::array<std::string_view, kFieldCount> fields;
    while (every.step()) {
        for (int f = 0; f < kFieldCount; ++f)
            fields[size_t(f)] = every.text(f + 1);
        visit(every.integer(0), fields);
    }
}

// ---- Kept cards ----
std::optional<QByteArray> ContactBook::keptCard(int64_t id) const { return CardTable(db_).read(id); }

void ContactBook::eachRowWithCard(const CardRowVisitor &visit) const
{
    // Without the card table the join would fail, so each row is visited with an empty card.
    if (!db_.hasTable(kCardTable)) {
        eachRow([&](int64_t id, const std::array<std::string_view, kFieldCount> &fields) { visit(id, fields, {}); });
        return;
    }
    // The left join keeps rows that have no card; their card column is NULL.
    Statement every(db_, "select zendrel.rowid, " + contacts::columnList() +
                             ", zendrel_card.card from zendrel left join zendrel_card on contact_id = zendrel.rowid "
                             "order by zendrel.rowid");
    std::array<std::string_view, kFieldCount> fields;
    while (every.step()) {
        for (int f = 0; f < kFieldCount; ++f)
            fields[size_t(f)] = every.text(f + 1);
        // Column kFieldCount + 1 is the card, after the row id and the fourteen fields.
        visit(every.integer(0), fields, every.text(kFieldCount + 1));
    }
}

// A new CardTable per call, so no statement is reused between calls; nullopt removes the card.
void ContactBook::keepCard(int64_t id, const std::optional<QByteArray> &card) { CardTable(db_).put(id, card); }

void ContactBook::moveCardsIn(Database &db, const KeptCards &cards)
{
    // Writes to db, which may be a connection other than the book's own; one CardTable prepares
    // each statement once for all the cards.
    CardTable kept(db);
    for (const auto &[id, card] : cards)
        kept.put(id, card);
}
// ---- end of kept cards ----

// ---- Kept cards for views that search them ----
bool ContactBook::keepsCards() const { return db_.hasTable(kCardTable); }

void ContactBook::eachCard(int64_t from, int64_t to, const CardVisitor &visit)
{
    guarded([&] {
        // Only cards whose contact id lies between from and to, both ends included, in id order.
        Statement cards(db_, "select contact_id, card from zendrel_card where contact_id between ?1 and ?2 "
                             "order by contact_id");
        cards.bind(1, from);
        cards.bind(2, to);
        while (cards.step())
            visit(cards.integer(0), cards.text(1));
    });
}
// ---- end of kept cards for views ----

std::optional<Contact> ContactBook::findByName(const QString &name, size_t n)
{
    // Makes sure the index is read, with any damage noted, before nthByName uses index_ unchecked.
    guarded([&] { return index().size(); });
    return nthByName(name, n);
}

std::optional<Contact> ContactBook::nthByName(const QString &name, size_t n)
{
    std::optional<Contact> found;
    // n counts the matches to skip: n = 0 gives the first row of the name in row order, and n = 2
    // the third, as two matches return true first.
    eachRowNamed(name, INT64_MAX, [&](Contact &&c) {
        if (n-- > 0)
            return true;
        found = std::move(c);
        return false;
    });
    return found;
}

void ContactBook::eachRowNamed(const QString &name, int64_t last, const std::function<bool(Contact &&)> &take)
{
    // index_ must already be read; it is dereferenced without a check.
    const std::vector<int64_t> candidates = index_->candidates(name);
    // Candidates are taken as ascending row ids: the first one past last ends the search.
    if (candidates.empty() || candidates.front() > last)
        return;
    const QString key = nameKey(name);
    for (int64_t id : candidates) {
        if (id > last)
            break;
        // The index only narrows the search; each candidate is read and its name key compared, so
        // a row gone or renamed is passed over, and take returning false stops the walk.
        if (auto c = find(id); c && c->values[0] && nameKey(*c->values[0]) == key && !take(std::move(*c)))
            return;
    }
}

ContactBook::Saved ContactBook::write(const Contact &entry, const std::optional<Contact> &loaded,
                                      OnExisting onExisting)
{
    std::optional<Contact> earlier;
    // Names are matched in stored form, so a typed "ann " finds the rows of "ANN".
    const QString name = storedName(entry.text(Field::name));
    if (loaded && onExisting == OnExisting::change && nameKey(loaded->text(Field::name)) == nameKey(name)) {
        // The loaded row itself, not the first of its namesakes.
        earlier = find(loaded->id);
        if (!earlier)
            throw ChangedElsewhere();
    } else if (onExisting != OnExisting::add) {
        earlier = nthByName(name);
    }
    // The loaded copy must still equal the stored row, or nothing is written.
    if (earlier && loaded && loaded->id == earlier->id && *loaded != *earlier)
        throw ChangedElsewhere();
    return writeOver(entry, earlier, onExisting);
}

ContactBook::Saved ContactBook::writeOver(const Contact &entry, const std::optional<Contact> &earlier,
                                          OnExisting onExisting, std::vector<Field> *changed)
{
    Saved saved{0, QString(), storedName(entry.text(Field::name)), false, std::nullopt};
    // skip leaves an existing row untouched and reports it skipped, with its stored name as both
    // names.
    if (earlier && onExisting == OnExisting::skip)
        return {earlier->id, earlier->text(Field::name), earlier->text(Field::name), true, std::nullopt};
    if (earlier) {
        const Contact stored = asStored(entry); // an empty box is stored as empty text
        // Only what changed is written: a value the entry did not touch keeps
        // its stored bytes, however long, and even if they are not UTF-8.
        std::vector<Field> fields;
        // A Null in the entry means the field was not given and keeps its stored value; a given
        // field counts only when its stored form differs, so "ann" over a stored "ANN" is no
        // change.
        for (int f = 0; f < kFieldCount; ++f)
            if (entry.values[size_t(f)] && stored.values[size_t(f)] != earlier->values[size_t(f)])
                fields.push_back(Field(f));
        if (changed) {
            // When the caller asks for the changed fields, as saveAll does, a change to updated
            // alone does not count, and a row with nothing else changed is reported skipped and
            // not written.
            if (fields == std::vector<Field>{Field::updated})
                fields.clear();
            if (fields.empty())
                return {earlier->id, earlier->text(Field::name), earlier->text(Field::name), true, std::nullopt};
            *changed = fields;
        }
        if (!fields.empty()) {
            // Only the changed columns are set: two changed fields give "set a = ?1, b = ?2 where
            // rowid = ?3", with the kColumns names.
            std::string sql;
            for (size_t i = 0; i < fields.size(); ++i)
                sql += (i == 0 ? "update zendrel set " : ", ") + std::string(kColumns[size_t(fields[i])]) + " = ?" +
                       std::to_string(i + 1);
            Statement update(db_, sql + " where rowid = ?" + std::to_string(fields.size() + 1));
            for (size_t i = 0; i < fields.size(); ++i)
                update.bind(int(i) + 1, stored.values[size_t(fields[i])]->toStdString());
            update.bind(int(fields.size()) + 1, earlier->id);
            update.step();
        }
        saved.id = earlier->id;
        saved.previousName = earlier->text(Field::name);
        saved.before = earlier;
        // The old name leaves the index here and the new one is added below, so a rename moves the
        // row between names.
        index_->remove(earlier->id, saved.previousName);
    } else {
        // A new row takes its id from SQLite, and its name is bound in stored form.
        Statement &insert = prepared(insert_, kInsert);
        bindStored(insert, entry, saved.name);
        insert.step();
        saved.id = db_.lastInsertRowid();
    }
    index_->add(saved.id, saved.name);
    return saved;
}

ContactBook::Saved ContactBook::saveOne(const std::function<Saved()> &writeOne)
{
    refuseIfDamaged();
    guarded([&] { return index().size(); }); // read before the transaction, so a failure there changes nothing
    Saved saved;
    try {
        guarded([&] {
            Transaction transaction(db_);
            saved = writeOne();
            transaction.commit();
        });
    } catch (...) {
        index_.reset(); // it may hold what was rolled back, or be out of date
        throw;
    }
    // The signal goes out only after the commit, so listeners never hear of a write that did not
    // commit.
    emit this->saved(saved.id, saved.previousName, saved.name);
    return saved;
}

ContactBook::Saved ContactBook::save(const Contact &entry, const std::optional<Contact> &loaded)
{
    // Changes the loaded row when its name key is unchanged, otherwise the first row of the new
    // name, and adds a row when none holds it.
    return saveOne([&] { return write(entry, loaded, OnExisting::change); });
}

ContactBook::Saved ContactBook::add(const Contact &entry)
{
    // With add, writeOver always inserts, even when the name is already held.
    return saveOne([&] { return write(entry, std::nullopt, OnExisting::add); });
}

void ContactBook::overwrite(const Contact &c)
{
    // All fourteen fields are written as given, a Null as SQL NULL; ?15 is the row id, and the
    // index is left to the caller.
    Statement update(db_, contacts::updateStatement());
    bindFields(update, c);
    update.bind(15, c.id);
    update.step();
}

int64_t ContactBook::insertAs(const Contact &c, bool idTaken)
{
    // Under its own id, so that the row stands where it stood.
    const std::string plain = contacts::insertStatement(); // ... values (?1, ..., ?14)
    // The plain insert is reused from ?1 on, so the values become (?15, ?1, ..., ?14) and the row
    // id comes first.
    Statement insert(db_, "insert into zendrel (rowid, " + contacts::columnList() + ") values (?15, " +
                              plain.substr(plain.find("?1")));
    bindFields(insert, c);
    // A NULL row id lets SQLite choose a new one when another row holds the old id.
    if (idTaken)
        insert.bindNull(15);
    else
        insert.bind(15, c.id);
    insert.step();
    // The id the row actually got, which differs from c.id when idTaken.
    return db_.lastInsertRowid();
}

ContactBook::Saved ContactBook::restoreContact(const Contact &was, const std::optional<Contact> &now)
{
    return saveOne([&] {
        const std::optional<Contact> current = find(was.id);
        // now is what the caller believes the row holds; if the row differs, the restore is
        // refused rather than undo another change.
        if (now && current != now)
            throw ChangedElsewhere();
        Saved saved{was.id, QString(), was.text(Field::name), false, std::nullopt};
        if (now) {
            overwrite(was);
            saved.previousName = now->text(Field::name);
            saved.before = now;
            index_->remove(was.id, saved.previousName);
        } else {
            // With no now, the row was gone and is inserted again, under its old id when that id
            // is free.
            saved.id = insertAs(was, current.has_value());
        }
        index_->add(saved.id, saved.name);
        return saved;
    });
}

ContactBook::KeptCards ContactBook::replaceRows(const std::vector<Contact> &from, const std::vector<Contact> &to,
                                                const KeptCards &cards)
{
    refuseIfDamaged();
    guarded([&] { return index().size(); });
    // Finds the row with a given id in a list; from and to are matched by id.
    auto holding = [](const std::vector<Contact> &rows, int64_t id) {
        return std::find_if(rows.begin(), rows.end(), [id](const Contact &c) { return c.id == id; });
    };
    std::vector<Saved> written;
    std::vector<Contact> gone;
    KeptCards goneCards;
    try {
        guarded([&] {
            Transaction transaction(db_);
            // Every row in from must still be exactly as given, or nothing is replaced.
            for (const Contact &was : from)
                if (find(was.id) != was)
                    throw ChangedElsewhere();
            // Rows of from whose id is not in to are deleted, and their kept cards are collected
            // and returned.
            for (const Contact &was : from) {
                if (holding(to, was.id) != to.end())
                    continue;
                if (std::optional<QByteArray> card = keptCard(was.id)) // the trigger takes it with the row
                    goneCards[was.id] = std::move(card);
                Statement remove(db_, "delete from zendrel where rowid = ?1");
                remove.bind(1, was.id);
                remove.step();
                index_->remove(was.id, was.text(Field::name));
                gone.push_back(was);
            }
            // Rows in both lists are overwritten in place; the rest of to is inserted, under its
            // own id when that id is free.
            for (const Contact &c : to) {
                Saved saved{c.id, QString(), c.text(Field::name), false, std::nullopt};
                if (const auto was = holding(from, c.id); was != from.end()) {
                    overwrite(c);
                    saved.previousName = was->text(Field::name);
                    saved.before = *was;
                    index_->remove(c.id, saved.previousName);
                } else {
                    saved.id = insertAs(c, find(c.id).has_value());
                }
                // A card given for the id is kept under the id the row got, which may differ from
                // c.id.
                if (const auto card = cards.find(c.id); card != cards.end())
                    keepCard(saved.id, card->second);
                index_->add(saved.id, saved.name);
                written.push_back(saved);
            }
            transaction.commit();
        });
    } catch (...) {
        index_.reset(); // it may hold what was rolled back
        throw;
    }
    // Removals are signalled before saves, and only after the commit.
    for (const Contact &c : gone)
        emit removed(c.id, c.text(Field::name));
    for (const Saved &saved : written)
        emit this->saved(saved.id, saved.previousName, saved.name);
    return goneCards;
}

ContactBook::SavedCounts ContactBook::saveAll(const std::vector<Contact> &entries, OnExisting onExisting,
                                              const std::function<bool(size_t)> &carryOn,
                                              const std::vector<QByteArray> &cards)
{
    refuseIfDamaged();
    guarded([&] { return index().size(); });
    SavedCounts counts;
    std::vector<Contact> before, after;
    KeptCards cardsBefore;
    try {
        const bool done = guarded([&] {
            // Declared before the transaction, so it is destroyed after it and the larger cache
            // lasts through the commit.
            const LargerCache cache(db_);
            Transaction transaction(db_); // BEGIN IMMEDIATE: no other writer until the commit
            index(); // read again when another writer added rows before this one began
            // The n-th entry of a name meets the n-th row of it stored before;
            // the rows that earlier entries added come after those, and are
            // not looked at. A name no row held needs no count; the rows of
            // a name held are found once, when its first entry comes.
            const int64_t lastStored = onExisting == OnExisting::add ? 0 : lastRowid();
            struct Namesakes {
                std::vector<int64_t> rows; // stored before, in row order
                size_t met = 0;            // entries so far
            };
            QHash<QString, Namesakes> stored; // by name key
            size_t count = 0;
            CardTable kept(db_);
            for (size_t at = 0; at < entries.size(); ++at) {
                const Contact &entry = entries[at];
                std::optional<Contact> earlier;
                if (lastStored > 0) {
                    const QString name = storedName(entry.text(Field::name));
                    const std::vector<int64_t> ids = index_->candidates(name);
                    // When the first candidate is newer than lastStored, only rows of this import
                    // hold the name, and the entry goes in as new.
                    if (!ids.empty() && ids.front() <= lastStored) {
                        Namesakes &namesakes = stored[nameKey(name)];
                        if (namesakes.met == 0)
                            eachRowNamed(name, lastStored, [&](Contact &&c) {
                                namesakes.rows.push_back(c.id);
                                return true;
                            });
                        // With two stored rows of "ANN" and three entries of it, the first two
                        // entries change those rows in order; the third finds met equal to
                        // rows.size() and is added.
                        if (namesakes.met < namesakes.rows.size())
                            earlier = find(namesakes.rows[namesakes.met]);
                        ++namesakes.met;
                    }
                }
                std::vector<Field> changed;
                const Saved saved = writeOver(entry, earlier, onExisting, &changed);
                if (saved.skipped) {
                    ++counts.skipped;
                } else if (earlier) {
                    ++counts.changed;
                    // The row as written: the stored one with the changed fields' new values.
                    const Contact stored = asStored(entry);
                    Contact now = *earlier;
                    for (Field f : changed)
                        now[f] = stored[f];
                    before.push_back(*earlier);
                    after.push_back(std::move(now));
                    // Pairs the stored name with the fields that changed.
                    counts.changes.emplace_back(saved.name, std::move(changed));
                } else {
                    ++counts.added;
                    Contact now = asStored(entry);
                    now.id = saved.id;
                    after.push_back(std::move(now));
                }
                // A card is written only for an entry that was written and has a non-empty card at
                // the same position; for a changed row the card it had is recorded first for
                // batchSaved.
                if (!saved.skipped && at < cards.size() && !cards[at].isEmpty()) {
                    if (earlier)
                        cardsBefore.emplace(saved.id, kept.read(saved.id));
                    kept.put(saved.id, cards[at]);
                }
                // carryOn gets the count of entries done; false returns before the commit, and the
                // result is reported as cancelled.
                if (carryOn && !carryOn(++count))
                    return false;
            }
            transaction.commit();
            return true;
        });
        if (!done) {
            index_.reset(); // it holds what was rolled back
            SavedCounts none;
            none.cancelled = true;
            return none;
        }
    } catch (...) {
        index_.reset();
        throw;
    }
    // After a commit reset is always emitted, then batchSaved when any row was written.
    emit reset();
    if (!after.empty())
        emit batchSaved(before, after, Origin::import, cardsBefore);
    return counts;
}

void ContactBook::ChangeLog::changed(const std::optional<Contact> &before, const std::optional<Contact> &after,
                                     int64_t id)
{
    // The first before of an id is kept and the last after wins, so a row changed twice logs its
    // state before the first change and after the last.
    before_.try_emplace(id, before);
    after_[id] = after;
}

void ContactBook::ChangeLog::cardChanged(int64_t id, const std::optional<QByteArray> &before)
{
    // Only the card a contact had before its first change in the log is kept.
    cardsBefore_.try_emplace(id, before);
}

void ContactBook::ChangeLog::add(const ChangeLog &later)
{
    // This log's earlier states stand; the later log adds its new ids and its after states.
    for (const auto &[id, was] : later.before_)
        before_.try_emplace(id, was);
    for (const auto &[id, card] : later.cardsBefore_)
        cardsBefore_.try_emplace(id, card);
    for (const auto &[id, now] : later.after_)
        after_[id] = now;
}

std::vector<ContactBook::ChangeLog::Row> ContactBook::ChangeLog::rows() const
{
    std::vector<Row> rows;
    for (const auto &[id, was] : before_) {
        const auto card = cardsBefore_.find(id);
        // Every id in before_ is in after_ too, as changed sets both and add copies both, so at()
        // finds it.
        rows.push_back({id, was, after_.at(id),
                        card == cardsBefore_.end() ? std::nullopt : std::optional(card->second)});
    }
    return rows;
}

ContactBook::Changes ContactBook::ChangeLog::changes() const
{
    Changes changes;
    for (const Row &row : rows()) {
        if (!row.changed())
            continue;
        if (row.before)
            changes.before.push_back(*row.before);
        if (row.after)
            changes.after.push_back(*row.after);
    }
    // All recorded card states are handed on, including those of rows left out above.
    changes.cards = cardsBefore_;
    return changes;
}

int64_t ContactBook::Writes::put(const Contact &c, const std::optional<QByteArray> &card)
{
    // Id 0 marks a new contact: nothing is looked up and writeOver inserts.
    const std::optional<Contact> earlier = c.id ? book_.find(c.id) : std::nullopt;
    const Saved saved = book_.writeOver(c, earlier, OnExisting::change);
    const Contact stored = asStored(c);
    // Builds the row as writeOver left it: the stored row with c's given fields in stored form,
    // or, for a new row, the stored form of c.
    Contact now = earlier.value_or(stored);
    for (int f = 0; f < kFieldCount; ++f)
        if (c.values[size_t(f)])
            now.values[size_t(f)] = stored.values[size_t(f)];
    now.id = saved.id;
    log_.changed(earlier, now, saved.id);
    if (card) {
        // A card is written only when it differs from the one kept, and the old one is logged
        // first; a new row has none.
        if (const std::optional<QByteArray> was = earlier ? cards_->read(saved.id) : std::nullopt; was != card) {
            log_.cardChanged(saved.id, was);
            cards_->put(saved.id, card);
        }
    }
    return saved.id;
}

void ContactBook::Writes::keepSent(int64_t id, const QByteArray &card)
{
    if (book_.find(id)) // a row removed meanwhile keeps nothing
        cards_->put(id, card);
}

std::optional<Contact> ContactBook::Writes::remove(int64_t id)
{
    std::optional<Contact> gone = book_.find(id);
    if (!gone)
        return gone;
    log_.cardChanged(id, cards_->read(id)); // the trigger takes it away with the row
    Statement remove(book_.db_, "delete from zendrel where rowid = ?1");
    remove.bind(1, id);
    remove.step();
    // Keeps the index in step with the delete, inside the caller's transaction.
    book_.index_->remove(id, gone->text(Field::name));
    log_.changed(gone, std::nullopt, id);
    return gone;
}

// One CardTable per Writes, so its statements are prepared once for all its writes.
ContactBook::Writes::Writes(ContactBook &book) : book_(book), cards_(std::make_unique<CardTable>(book.db_)) {}
// Defined here, where CardTable is a complete type, as unique_ptr must be able to delete it.
ContactBook::Writes::~Writes() = default;

ContactBook::Batch::Batch(ContactBook &book, Origin origin) : book_(book), origin_(origin) {}

void ContactBook::Batch::write(const std::function<void(Writes &)> &work)
{
    // Each call is a transaction of its own, and its log joins the batch only after its commit, so
    // work that threw leaves nothing in what the batch reports.
    book_.refuseIfDamaged();
    book_.guarded([&] { return book_.index().size(); });
    Writes writes(book_);
    try {
        book_.guarded([&] {
            Transaction transaction(book_.db_);
            book_.index(); // read again when another writer added rows before this one began
            work(writes);
            transaction.commit();
        });
    } catch (...) {
        book_.index_.reset(); // it may hold what was rolled back
        throw;
    }
    log_.add(writes.log_);
}

ContactBook::Batch::~Batch()
{
    // The batch is announced once, when it goes: reset, then batchSaved with each row's first
    // before and last after.
    if (log_.empty())
        return;
    const Changes changes = log_.changes();
    emit book_.reset();
    if (!changes.empty())
        emit book_.batchSaved(changes.before, changes.after, origin_, changes.cards);
}

Contact ContactBook::remove(const Contact &shown)
{
    refuseIfDamaged();
    const Contact gone = guarded([&] {
        Transaction transaction(db_);
        const std::optional<Contact> now = find(shown.id);
        // holds compares only what the list showed, so a change to a field it did not show does
        // not stop the removal.
        if (!now || !holds(*now, shown))
            throw ChangedElsewhere();
        Statement remove(db_, "delete from zendrel where rowid = ?1");
        remove.bind(1, shown.id);
        remove.step();
        transaction.commit();
        return *now;
    });
    const QString name = gone.text(Field::name);
    // The index is updated only if it has been read, as remove does not read it first.
    if (index_)
        index_->remove(shown.id, name);
    emit removed(shown.id, name);
    return gone;
}

bool ContactBook::holdsName(const QString &name) const
{
    // The NOCASE index narrows the search; the second test tells letter case apart.
    Statement exact(db_, "select 1 from zendrel where fvq_zd_name = ?1 collate nocase and fvq_zd_name = ?1 limit 1");
    // Only the exact letter case counts: "Ann" does not match a stored "ANN".
    exact.bind(1, name.toStdString());
    return exact.step();
}

namespace {
// The statement of the row id and `fields` of the rows that `rest` chooses.
std::string selectFields(std::span<const Field> fields, const char *rest)
{
    // The row id is always column 0, then the fields in the order given, which visitRows reads
    // back as 1 to n.
    std::string sql = "select rowid";
    for (const Field f : fields)
        sql.append(", ").append(kColumns[size_t(f)]);
    return sql + " from zendrel" + rest;
}

// Hands each row of the statement to `visit`; whether there was one.
bool visitRows(Statement &rows, size_t fields, const ContactBook::FieldsVisitor &visit)
{
    // The cells are filled again for each row, so visit must copy anything it keeps.
    std::vector<std::string_view> cells(fields);
    bool any = false;
    // any is set after each visited row, so it is true once at least one row was seen.
    for (; rows.step(); any = true) {
        for (size_t c = 0; c < cells.size(); ++c)
            cells[c] = rows.text(int(c) + 1);
        visit(rows.integer(0), cells);
    }
    return any;
}
} // namespace

void ContactBook::eachRow(std::span<const Field> fields, int64_t from, int64_t to, const FieldsVisitor &visit)
{
    guarded([&] {
        // Both ends are included, in row order.
        Statement rows(db_, selectFields(fields, " where rowid between ?1 and ?2 order by rowid"));
        rows.bind(1, from);
        rows.bind(2, to);
        visitRows(rows, fields.size(), visit);
    });
}

void ContactBook::eachRow(std::span<const Field> fields, const FieldsVisitor &visit)
{
    guarded([&] {
        // No order is asked for, so rows come in whatever order SQLite returns them.
        Statement rows(db_, selectFields(fields, ""));
        visitRows(rows, fields.size(), visit);
    });
}

bool ContactBook::readRow(int64_t id, std::span<const Field> fields, const FieldsVisitor &visit)
{
    return guarded([&] {
        // The result says whether the row exists, after visit has seen it.
        Statement row(db_, selectFields(fields, " where rowid = ?1"));
        row.bind(1, id);
        return visitRows(row, fields.size(), visit);
    });
}

void ContactBook::rethrowRead(std::exception_ptr failed)
{
    // Rethrows a stored exception through guarded, so damage it shows is noted like that of any
    // other read.
    guarded([&] { std::rethrow_exception(failed); });
}

std::optional<ContactBook::Extent> ContactBook::extent() const
{
    Statement size(db_, "select min(rowid), max(rowid), (select page_count from pragma_page_count()) * "
                        "(select page_size from pragma_page_size()) from zendrel");
    // On an empty table min is NULL and no extent is given; the third value is the file's size in
    // bytes, pages times page size.
    if (!size.step() || size.isNull(0))
        return std::nullopt;
    return Extent{size.integer(0), size.integer(1), size.integer(2)};
}

void ContactBook::backupTo(const QString &destination) const { backupDatabase(db_, destination); }

void ContactBook::replaceWith(const QString &source)
{
    // After the file's contents are replaced, reload clears the damage mark and reads the index
    // again.
    restoreDatabase(db_, source);
    reload();
}

bool ContactBook::refreshIfChanged()
{
    // True when another connection committed since the last reload, which then runs.
    if (dataVersion() == version_)
        return false;
    reload();
    return true;
}

void ContactBook::reload()
{
    damage_.clear(); // the contents were replaced
    version_ = dataVersion();
    startIndex();
    emit reset();
}

} // namespace store
