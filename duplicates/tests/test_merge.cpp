// A merge of contacts keeps every value, and is undone row for row: the
// book after an undo is the book before the merge, byte for byte.
#include "duplicates/merge.h"
#include "store/contact_book.h"
#include "store/contact_table.h"
#include "tests/support/test_book.h"

#include <QTest>

using store::Contact;
using store::Field;
namespace column = store::contacts::column;

namespace {

// Later pairs for the same field overwrite earlier ones.
Contact contact(std::initializer_list<std::pair<Field, QString>> values)
{
    Contact c;
    for (const auto &[field, value] : values)
        c[field] = value;
    return c;
}

// Every value of the group, in its field of `into` or in its Additional Info.
QString firstLost(const std::vector<Contact> &group, const Contact &into)
{
    for (const Contact &c : group)
        for (int f = 0; f < store::kFieldCount; ++f) {
            const QString value = c.text(Field(f)).trimmed();
            // A value counts as kept if it is equal in its own field or appears anywhere in the
            // Additional Info; values are trimmed, so "Madrid " is looked for as "Madrid". The
            // first value lost is returned, an empty string when none is.
            if (!value.isEmpty() && into.text(Field(f)) != value && !into.text(Field::addlInfo).contains(value))
                return value;
        }
    return {};
}

// The connection is opened only by open(), after the test has written its rows through the file,
// and the optionals let it be made then.
struct Book {
    testing::TestBook file;
    std::optional<store::Database> db;
    std::optional<store::ContactBook> contacts;

    void open()
    {
        db.emplace(file.path().toStdString(), store::Database::Mode::ReadWrite);
        contacts.emplace(*db);
    }
    // Each id must still be in the book, as the found contact is dereferenced.
    std::vector<Contact> rows(const std::vector<int64_t> &ids)
    {
        std::vector<Contact> found;
        for (int64_t id : ids)
            found.push_back(*contacts->find(id));
        return found;
    }
};

} // namespace

class TestMerge : public QObject {
    Q_OBJECT
private slots:
    void theFullerOrNewerValueIsChosenAndNoValueIsLost()
    {
        const std::vector<Contact> group = {
            contact({{Field::name, "JOSÉ ÁLVAREZ"}, {Field::homeNo, "555 010 1111"}, {Field::city, "Madrid"},
                     {Field::addlInfo, "Likes tea"}, {Field::updated, "2020-01-01"}}),
            contact({{Field::name, "ALVAREZ, JOSE"}, {Field::homeNo, "+34 555 010 1111"}, {Field::city, "MADRID"},
                     {Field::email, "jose@example.com"}, {Field::addlInfo, "Likes tea"}, {Field::updated, "2021-03-01"}}),
            contact({{Field::name, "DR. JOSÉ ÁLVAREZ"}, {Field::city, "Madrid "}, {Field::mobile, "612 345 678"},
                     {Field::addlInfo, "Second note"}, {Field::updated, "2023-05-01"}}),
        };
        std::vector<duplicates::FieldChoice> choices = duplicates::fieldChoices(group);
        auto chosen = [&](Field f) {
            for (const auto &c : choices)
                if (c.field == f)
                    return c.values[c.chosen];
            return QString();
        };
        // Counting letters and digits, "DR. JOSÉ ÁLVAREZ" has 13 against 11 for the other two
        // names.
        QCOMPARE(chosen(Field::name), QStringLiteral("DR. JOSÉ ÁLVAREZ"));  // the fullest
        // Twelve digits against ten for "555 010 1111".
        QCOMPARE(chosen(Field::homeNo), QStringLiteral("+34 555 010 1111")); // the fullest
        // All three cities have six letters, so the tie goes to the contact updated last,
        // 2023-05-01, whose "Madrid " is offered trimmed.
        QCOMPARE(chosen(Field::city), QStringLiteral("Madrid"));             // as full: the newest contact's
        QCOMPARE(chosen(Field::updated), QStringLiteral("2023-05-01"));

        Contact into = duplicates::merged(group, choices);
        QCOMPARE(firstLost(group, into), QString());
        // The same note in two contacts is kept once.
        QCOMPARE(into.text(Field::addlInfo).count("Likes tea"), 1);
        // Null, not an empty string, where no contact offered a value.
        QVERIFY(!into[Field::ad1]); // nobody had one
        // Whatever the person chooses, nothing is lost either.
        for (auto &choice : choices)
            choice.chosen = int(choice.values.size()) - 1;
        into = duplicates::merged(group, choices);
        // In the group's order the last name is the third contact's and the last phone the
        // second's, which are also the fullest, so these are as in the first merge.
        QCOMPARE(into.text(Field::name), QStringLiteral("DR. JOSÉ ÁLVAREZ"));
        QCOMPARE(into.text(Field::homeNo), QStringLiteral("+34 555 010 1111"));
        QCOMPARE(firstLost(group, into), QString());
    }

    // The server's version that a sync kept beside a contact: merged, the
    // note that two versions are kept goes; the server's own note stays.
    void aVersionKeptBySyncLosesItsNoteWhenMerged_data()
    {
        QTest::addColumn<QString>("serverNote");
        QTest::addColumn<QString>("merged");
        // Bergen has six letters against four for Oslo, so Oslo is the value not chosen and
        // becomes "City: Oslo"; the sync's note is gone and the server's own note stays before it.
        QTest::newRow("the note alone") << QString() << QStringLiteral("City: Oslo");
        QTest::newRow("with the server's note") << QStringLiteral("Met in 2019") << QStringLiteral("Met in 2019\nCity: Oslo");
    }
    void aVersionKeptBySyncLosesItsNoteWhenMerged()
    {
        QFETCH(QString, serverNote);
        QFETCH(QString, merged);
        const QString note = QString::fromLatin1(store::kKeptBySync);
        const std::vector<Contact> group = {
            contact({{Field::name, "ANN LEE"}, {Field::city, "Oslo"}}),
            contact({{Field::name, "ANN LEE"}, {Field::city, "Bergen"},
                     {Field::addlInfo, serverNote.isEmpty() ? note : note + '\n' + serverNote}}),
        };
        const Contact into = duplicates::merged(group, duplicates::fieldChoices(group));
        QCOMPARE(into.text(Field::city), QStringLiteral("Bergen"));
        QCOMPARE(into.text(Field::addlInfo), merged);
    }

    void undoPutsBackEveryRowByteForByte()
    {
        Book book;
        // An empty ad2 and a two-line note test that the undo writes back exactly what was there;
        // "KEEP ME" is a row the merge must not touch.
        const std::vector<int64_t> ids = book.file.addMany({
            {{column::name, "ANNA BERG"}, {column::homeNo, "555 010 1000"}, {column::ad2, ""}},
            testing::TestBook::named("KEEP ME"),
            {{column::name, "BERG, ANNA"}, {column::email, "anna@example.com"}, {column::addlInfo, "two\nlines"}},
            {{column::name, "Anna Berg"}, {column::mobile, "+1 555 010 1000"}},
        });
        const QStringList before = book.file.dump();
        book.open();
        const std::vector<Contact> group = book.rows({ids[0], ids[2], ids[3]});
        const Contact into = duplicates::merged(group, duplicates::fieldChoices(group));
        // Three rows are replaced by one, in the first contact's row id; the reverse call puts
        // them back.
        book.contacts->replaceRows(group, {into});
        QCOMPARE(book.file.count(), 2);
        QCOMPARE(book.contacts->find(ids[0]), into);

        book.contacts->replaceRows({into}, group);
        QCOMPARE(book.file.dump(), before);
        // The group's contacts are compared with what is read back, each by the id it had before
        // the merge.
        for (const Contact &c : group) // each under its own row id
            QCOMPARE(book.contacts->find(c.id), c);
    }

    void aRowChangedMeanwhileStopsTheWholeMerge()
    {
        Book book;
        const std::vector<int64_t> ids = book.file.addMany({testing::TestBook::named("ANNA"), testing::TestBook::named("ANNA")});
        book.open();
        const std::vector<Contact> group = book.rows(ids);
        book.file.add({{column::name, "SOMEONE ELSE"}});
        // A row of the group is changed with plain SQL after it was read, so the rows handed to
        // replaceRows no longer match the book.
        book.db->exec("update zendrel set fvq_zd_city = 'Elsewhere' where rowid = 2");
        const QStringList before = book.file.dump();
        QVERIFY_THROWS_EXCEPTION(store::ChangedElsewhere,
                                 book.contacts->replaceRows(group, {duplicates::merged(group, duplicates::fieldChoices(group))}));
        // Nothing of the merge is written: the book is as it was before the attempt.
        QCOMPARE(book.file.dump(), before);
    }

    void aTakenRowIdComesBackAsANewOne()
    {
        Book book;
        const std::vector<int64_t> ids = book.file.addMany({testing::TestBook::named("ANNA"), testing::TestBook::named("ANNA")});
        book.open();
        const std::vector<Contact> group = book.rows(ids);
        const Contact into = duplicates::merged(group, duplicates::fieldChoices(group));
        // The merge frees ids[1], which the next add takes again.
        book.contacts->replaceRows(group, {into});
        const int64_t newcomer = book.contacts->add(contact({{Field::name, "NEWCOMER"}})).id;
        QCOMPARE(newcomer, ids[1]); // SQLite gives the highest id again
        // ids[0] comes back under its own id; the second contact, whose id is taken, comes back in
        // a new row, hence three rows.
        book.contacts->replaceRows({into}, group);
        QCOMPARE(book.contacts->find(ids[0]), group[0]);
        QCOMPARE(book.contacts->find(newcomer)->text(Field::name), QStringLiteral("NEWCOMER"));
        QCOMPARE(book.file.count(), 3);
    }
};

QTEST_MAIN(TestMerge)
#include "test_merge.moc"
