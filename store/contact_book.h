#pragma once
// The address book's contacts: find, save and remove them, list them and
// the names on offer. It owns every statement the windows send and the one
// map between fields and columns; windows, import and sync all call it, and
// it tells what changed so every view of the contacts stays in step.

#include "store/contact.h"
#include "store/name_index.h"
#include "store/rescue.h"
#include "store/sqlite.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <array>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <future>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace store {

// A save or a removal that found the row no longer as it was shown or
// loaded: another program or copy changed it. Nothing was written.
class ChangedElsewhere : public StoreError {
public:
    ChangedElsewhere() : StoreError(-1, "The contact was changed elsewhere.") {}
};

// The kept cards' statements for one transaction (contact_book.cpp).
class CardTable;

class ContactBook : public QObject {
    Q_OBJECT
public:
    // Works on an open address book.
    explicit ContactBook(Database &db, QObject *parent = nullptr);
    ~ContactBook() override;
    // Starts reading the name index in the background, on a connection of
    // its own; the first lookup waits for it, or reads it then.
    void prepare();

    Database &database() { return db_; }

    // Whether the file was found damaged, and how. Nothing more is written
    // to a damaged book; reading goes on as far as it can.
    bool damaged() const { return !damage_.isEmpty(); }
    QString damage() const { return damage_; }
    // Runs SQLite's quick check of the whole file once, in the background on
    // a connection of its own; damage it finds is told through damageFound.
    void checkInBackground();
    // Puts the contacts that can still be read in place of a damaged book's
    // contents, after copying the damaged file to `keepAs`.
    Rescued rescue(const QString &keepAs);

    std::optional<Contact> find(int64_t id);
    // The first row, in row order, whose name has the same key; or the n-th
    // such row (from 0).
    std::optional<Contact> findByName(const QString &name, size_t n = 0);
    // Every contact, in row order.
    std::vector<Contact> all() const;
    // Every row in row order, handed to `visit` as it is read: its id and
    // its fields as SQLite holds them (UTF-8, empty for Null), viewed only
    // until `visit` returns. Nothing is copied.
    using RowVisitor = std::function<void(int64_t id, const std::array<std::string_view, kFieldCount> &fields)>;
    void eachRow(const RowVisitor &visit) const;

    // ---- Kept cards ----
    // The vCard a contact was read from (an import, later the sync), kept
    // whole beside its row in a table of its own, zendrel_card, which the
    // book makes when it first keeps a card. A contact typed here has none.
    // Removing a row removes its card, whichever program removes it.
    std::optional<QByteArray> keptCard(int64_t id) const;
    // As eachRow, with each row's kept card, empty for none.
    using CardRowVisitor = std::function<void(int64_t id, const std::array<std::string_view, kFieldCount> &fields,
                                              std::string_view card)>;
    void eachRowWithCard(const CardRowVisitor &visit) const;
    // Kept cards by row; nothing for a row that has none.
    using KeptCards = std::map<int64_t, std::optional<QByteArray>>;
    // Puts these cards in place of those the rows keep, within the caller's
    // transaction on `db`, untold and not to be undone: for cards that an
    // earlier version of the program kept elsewhere, moving in.
    static void moveCardsIn(Database &db, const KeptCards &cards);
    // ---- end of kept cards ----

    // ---- Kept cards for views that search them ----
    // Whether the book has made its table of kept cards.
    bool keepsCards() const;
    // The kept cards of the rows whose ids lie from `from` to `to`, in row
    // id order, each viewed only until `visit` returns.
    using CardVisitor = std::function<void(int64_t id, std::string_view card)>;
    void eachCard(int64_t from, int64_t to, const CardVisitor &visit);
    // ---- end of kept cards for views ----

    // What a save does with a name that is stored already.
    enum class OnExisting { change, skip, add };
    struct Saved {
        int64_t id = 0;
        QString previousName; // null when the contact was added
        QString name;
        bool skipped = false;
        std::optional<Contact> before; // the changed contact as it was stored
    };
    // Adds the contact, or changes the first stored contact whose name has
    // the same key; the name is stored trimmed and in upper case. An entry
    // with the name key of `loaded` changes the row `loaded.id`, whatever
    // namesakes come before it. When the row changed is `loaded`'s and no
    // longer holds what was loaded, or is gone, throws ChangedElsewhere and
    // writes nothing.
    Saved save(const Contact &entry, const std::optional<Contact> &loaded = std::nullopt);
    // Adds the contact even when its name is stored already.
    Saved add(const Contact &entry);
    // Puts a contact back as it was before a Save or a Delete, every field:
    // over the row `was.id` while it holds exactly `now`; or, when `now` is
    // nothing, as an added row under the id `was.id` (a new id when another
    // row has taken it). Throws ChangedElsewhere and writes nothing when
    // the row is not as expected.
    Saved restoreContact(const Contact &was, const std::optional<Contact> &now = std::nullopt);
    // Puts the rows `to` in place of the rows `from`, in one transaction: a
    // row of `from` that `to` holds again (by id) gets `to`'s fields, the
    // others are removed, and a row of `to` that `from` does not hold is
    // added under its id (a new id when another row has taken it). Throws
    // ChangedElsewhere and writes nothing when a row of `from` no longer
    // holds exactly those fields. What a merge of contacts and its undo do.
    // A row of `to` named in `cards` gets that kept card back, or loses its
    // own when it is nothing there.
    // Gives the kept cards of the rows it removed, which went with them.
    KeptCards replaceRows(const std::vector<Contact> &from, const std::vector<Contact> &to,
                          const KeptCards &cards = {});
    struct SavedCounts {
        size_t added = 0, changed = 0, skipped = 0;
        bool cancelled = false; // nothing was saved
        // Each contact changed: its stored name and the fields whose value changed.
        std::vector<std::pair<QString, std::vector<Field>>> changes;
        // How many contacts it went through: all of them, or none when cancelled.
        size_t size() const { return added + changed + skipped; }
    };
    // Saves many contacts in one write transaction: all of them, or none.
    // A name counts as stored when rows held it before the call: the n-th
    // entry with a name meets the n-th such row, in row order, and entries
    // past those rows are added, so namesakes among the entries stay apart.
    // With `change`, a field an entry leaves Null keeps its stored value, and
    // a row the entry differs from in the date of the last update alone is
    // left as it is (counted as skipped). After each one `carryOn` (when
    // given) is asked with the count done so far; false cancels, and the
    // book stays as it was. `cards` is empty or holds the card of each
    // entry (an empty one for an entry of none): a row added or changed
    // keeps its entry's card in place of the one it kept.
    SavedCounts saveAll(const std::vector<Contact> &entries, OnExisting onExisting = OnExisting::change,
                        const std::function<bool(size_t)> &carryOn = {}, const std::vector<QByteArray> &cards = {});

    // Who wrote many contacts at once, for the step that undoes it.
    enum class Origin { import, sync };
    Q_ENUM(Origin)
    // What some writes changed: the rows they changed or removed as they
    // were before, and the rows they changed or added as they are after (a
    // row in `before` and not in `after` was removed).
    struct Changes {
        std::vector<Contact> before, after;
        KeptCards cards; // the kept cards as they were, of the rows whose card changed
        bool empty() const { return before.empty() && after.empty() && cards.empty(); }
    };
    // Notes writes as they are done: each row by its state before the first
    // write and after the last.
    class ChangeLog {
    public:
        // A row's state before and after; nothing when it was not there.
        struct Row {
            int64_t id;
            std::optional<Contact> before, after;
            // The kept card before the first write, when a write changed it.
            std::optional<std::optional<QByteArray>> cardBefore;
            // Whether the writes changed it at all: its fields or its card.
            bool changed() const { return before != after || cardBefore; }
        };
        void changed(const std::optional<Contact> &before, const std::optional<Contact> &after, int64_t id);
        // The row's kept card before it changed (nothing for none).
        void cardChanged(int64_t id, const std::optional<QByteArray> &before);
        void add(const ChangeLog &later);
        bool empty() const { return after_.empty(); }
        std::vector<Row> rows() const;
        Changes changes() const;

    private:
        std::map<int64_t, std::optional<Contact>> before_, after_; // by row; nothing when not there
        KeptCards cardsBefore_;
    };
    // Writes in one transaction: contacts through put and remove, the
    // caller's own tables through database().
    class Writes {
    public:
        // Writes the fields of `c` that are not Null and differ from its row
        // `c.id` (a value left alone keeps its stored bytes), or adds `c` as
        // a new row when `c.id` is 0 or names no row. Gives the row id.
        // With a `card`, the row keeps it in place of the one it kept.
        int64_t put(const Contact &c, const std::optional<QByteArray> &card = std::nullopt);
        // The row `id` keeps `card`, its fields as they are, and nothing is
        // noted to take back: for a card made of the contact as it is here
        // (the card a sync sent to the server), which changes nothing here.
        // A row that is gone keeps nothing.
        void keepSent(int64_t id, const QByteArray &card);
        // Removes the row; gives what it held, or nothing when it is gone.
        std::optional<Contact> remove(int64_t id);
        Database &database() { return book_.db_; }
        ~Writes();
        // What these writes changed so far.
        const ChangeLog &log() const { return log_; }

    private:
        friend class ContactBook;
        explicit Writes(ContactBook &book);
        ContactBook &book_;
        ChangeLog log_;
        std::unique_ptr<CardTable> cards_; // its statements prepared once for the transaction
    };
    // The one way for the import and the sync to write contacts of their
    // own: each write() is a transaction, all of it or none. When the batch
    // ends, the views read the book once, and what every write changed is
    // told as one step to undo (batchSaved), a row changed twice by its
    // state before the first change.
    class Batch {
    public:
        Batch(ContactBook &book, Origin origin);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
        void write(const std::function<void(Writes &)> &work);

    private:
        ContactBook &book_;
        const Origin origin_;
        ChangeLog log_;
    };
    // Removes the row `shown.id` while every field that `shown` holds (a Null
    // read as empty) still has that value; throws ChangedElsewhere otherwise.
    // Gives the removed contact.
    Contact remove(const Contact &shown);

    // Whether some row's name is exactly this text, letter case included.
    bool holdsName(const QString &name) const;
    // The door of views that keep rows of their own, such as the contact
    // list: only the fields asked, in their order, as SQLite holds them
    // (UTF-8, empty for Null), viewed only until `visit` returns.
    using FieldsVisitor = std::function<void(int64_t id, std::span<const std::string_view> fields)>;
    // Every row whose id lies from `from` to `to`, in row order. On an error
    // the rows visited before it stay visited and the error is thrown.
    void eachRow(std::span<const Field> fields, int64_t from, int64_t to, const FieldsVisitor &visit);
    // Every row, in no set order: where an index holds the fields asked,
    // SQLite may read it rather than the larger table.
    void eachRow(std::span<const Field> fields, const FieldsVisitor &visit);
    // One row; false, and `visit` not called, when it is gone.
    bool readRow(int64_t id, std::span<const Field> fields, const FieldsVisitor &visit);
    // The smallest and the largest row id and the file's size in bytes: the
    // room a reader of every row may want. Nothing when there are no rows.
    // Only a hint: SQLite may read an index for it, so an error here is not
    // taken as damage of the book.
    struct Extent {
        int64_t lowest = 0, highest = 0, fileBytes = 0;
    };
    std::optional<Extent> extent() const;
    // Throws again what a read of this book's file on a connection of its
    // own (another thread's) threw; damage that it tells of is noted as
    // found by this book.
    void rethrowRead(std::exception_ptr failed);

    // Copies the book, as it is, to a file of its own (see backupDatabase).
    void backupTo(const QString &destination) const;
    // Puts the contacts of the address book file `source` in place of the
    // book's (see restoreDatabase), and tells `reset`: all of it or, with
    // a StoreError, nothing.
    void replaceWith(const QString &source);

    // True, and `reset` told, when another connection changed the file
    // since the last look.
    bool refreshIfChanged();
    // The contents were replaced through this connection (a restore).
    void reload();

signals:
    void saved(qint64 id, const QString &previousName, const QString &name);
    void removed(qint64 id, const QString &name);
    // Anything may have changed: views read everything again.
    void reset();
    // A saveAll or a batch changed these rows (`before`, as they were) and
    // added or changed these (`after`, as they are now), and the kept cards
    // of these rows (as they were): what takes it back.
    void batchSaved(const std::vector<store::Contact> &before, const std::vector<store::Contact> &after,
                    store::ContactBook::Origin origin, const store::ContactBook::KeptCards &cardsBefore);
    // The file is damaged: SQLite said so, or the quick check found it.
    void damageFound(const QString &reason);

private:
    // Runs `work`; a store error that says the file is damaged is noted first.
    template <class Work>
    auto guarded(Work &&work) -> decltype(work());
    void noteDamage(const QString &reason);
    void refuseIfDamaged() const;
    NameIndex &index();
    // The n-th row (from 0, in row order) with the name's key, by the name
    // index as it stands.
    std::optional<Contact> nthByName(const QString &name, size_t n = 0);
    // Hands `take` each row up to the id `last` whose name has the name's
    // key, in row order, until it returns false.
    void eachRowNamed(const QString &name, int64_t last, const std::function<bool(Contact &&)> &take);
    // A statement prepared once and kept for the book's life.
    Statement &prepared(std::optional<Statement> &statement, const std::string &sql);
    void startIndex();
    int64_t dataVersion() const;
    // The largest row id stored; 0 for none.
    int64_t lastRowid() const;
    Saved write(const Contact &entry, const std::optional<Contact> &loaded, OnExisting onExisting);
    // Writes the entry's fields that are not Null over `earlier`, or adds it
    // when there is none. Given `changed` (a batch), it receives the fields
    // changed, and a change of the date alone is none.
    Saved writeOver(const Contact &entry, const std::optional<Contact> &earlier, OnExisting onExisting,
                    std::vector<Field> *changed = nullptr);
    // Runs a write of one contact in a transaction and tells what it saved.
    Saved saveOne(const std::function<Saved()> &writeOne);
    // Writes every field of `c` over its row.
    void overwrite(const Contact &c);
    // Adds `c` under its own id, or a new one when `idTaken`; gives the id.
    int64_t insertAs(const Contact &c, bool idTaken);
    // A row's kept card put in place (the table made when missing), or
    // taken away when `card` is nothing.
    void keepCard(int64_t id, const std::optional<QByteArray> &card);

    Database &db_;
    std::future<NameIndex> reading_;
    std::optional<NameIndex> index_;
    int64_t version_ = 0;      // what the views last showed
    int64_t indexVersion_ = 0; // what the name index was read at
    QString damage_;
    std::optional<Statement> selectOne_, insert_;
    mutable std::optional<Statement> versionQuery_;
    std::future<QString> checking_; // what the quick check found
};

} // namespace store
