// The contact list's rows read through the book: every row once, in row id
// order, and in the order people read.

#include "reading/contact_listing.h"
#include "reading/search_text.h"
#include "reading/text_order.h"
#include "store/contact_book.h"
#include "tests/support/test_book.h"

#include <QTest>

using namespace store;
using testing::TestBook;

namespace {

// A contact with only its name and city cells set, so a search can match it only through these two
// fields or its card.
Contact named(const QString &name, const QString &city = {})
{
    Contact c;
    c[Field::name] = name;
    c[Field::city] = city;
    return c;
}

// Wraps property lines in a minimal vCard with a fixed UID, which keptCardsAreSearched expects no
// search to find.
QByteArray card(const QByteArray &lines)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:uid-of-the-card\r\n" + lines + "END:VCARD\r\n";
}

// Every value here but the name lives only in the card: a second e-mail, a phone, two addresses
// with non-ASCII letters in UTF-8, and an organisation.
const QByteArray kAnnasCard = card("FN:Anna Berg\r\nEMAIL:anna@work.example\r\nEMAIL:anna.old@example.org\r\n"
                                   "TEL;TYPE=home:+49 30 1234567\r\nADR;TYPE=home:;;1 Main St;Bonn;;;\r\n"
                                   "ADR;TYPE=work:;;M\xC3\xBChlenweg 7;K\xC3\xB6ln;;;\r\nORG:Acme Tools\r\n");

// The names of the rows that hold every word of `typed`, folded as a search folds them.
QStringList found(ContactListing &listing, const QString &typed)
{
    // Every row is folded before its search text is read, as the search-text test folds row 0 with
    // foldUpTo(1) before reading it.
    listing.foldUpTo(listing.size());
    QStringList names;
    for (size_t row = 0; row < listing.size(); ++row)
        if (listing.rowid(row) != ContactListing::kRetired && holdsEvery(listing.searchText(row), searchWords(typed)))
            names << listing.text(row, 0);
    return names;
}

} // namespace

class TestListing : public QObject {
    Q_OBJECT

private slots:
    void aLargeListingIsReadWholeAndInRowIdOrder_data()
    {
        QTest::addColumn<QString>("extremes"); // rows added at the far ends of the row ids
        QTest::newRow("dense, then sparse") << QString();
        // The second case adds rows at the lowest and highest 64-bit row ids and at one negative
        // id, after the deletion, so the listing must place them at both ends.
        QTest::newRow("also at both ends of the row ids")
            << QString("(-9223372036854775808, 'LOWEST'), (9223372036854775807, 'HIGHEST'), (-5, 'MINUS FIVE')");
    }
    void aLargeListingIsReadWholeAndInRowIdOrder()
    {
        QFETCH(QString, extremes);
        TestBook file;
        {
            Database db(file.path().toStdString(), Database::Mode::ReadWrite);
            // 250000 rows: row id i up to 200000, then 41 × i (200001 becomes 8200041), so the ids
            // are dense at first and sparse after.
            db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 250000) "
                    "insert into zendrel (rowid, fvq_zd_name, fvq_zd_City) "
                    "select i * (1 + (i > 200000) * 40), printf('P%06d', i), printf('C%d', i) from n");
            // Leaves gaps in the dense part too: row ids 3, 10, 17 and so on are removed.
            db.exec("delete from zendrel where rowid % 7 = 3");
            if (!extremes.isEmpty())
                db.exec(("insert into zendrel (rowid, fvq_zd_name) values " + extremes).toUtf8().constData());
        }
        // The writing connection closed at the end of the block above; the listing reads through a
        // read-only one.
        Database db(file.path().toStdString(), Database::Mode::ReadOnly);
        ContactBook book(db);
        ContactListing listing;
        listing.readAll(book);
        Statement count(db, "select count(*) from zendrel");
        count.step();
        QVERIFY(count.integer(0) >= ContactListing::kSplitRows); // read from both ends at once
        // Every row once, in row id order, with its own text.
        Statement rows(db, "select rowid, fvq_zd_name, fvq_zd_City from zendrel order by rowid");
        size_t row = 0;
        // Walks the table in row id order alongside the listing; cell 0 holds the name column and
        // cell 6 the city column.
        for (; rows.step(); ++row) {
            QVERIFY(row < listing.size());
            QCOMPARE(listing.rowid(row), rows.integer(0));
            QCOMPARE(listing.cell(row, 0), rows.text(1));
            QCOMPARE(listing.cell(row, 6), rows.text(2));
        }
        // Equal counts mean the listing holds no row the table lacks.
        QCOMPARE(listing.size(), row);
    }

    void keptCardsAreSearched_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("second e-mail") << "anna.old@example" << QStringList{"ANNA BERG"};
        // Typed and stored both reduce to the digits 49301234567, so the brackets, dashes and
        // spacing make no difference.
        QTest::newRow("older phone, other spacing") << "+49 (30) 123-4567" << QStringList{"ANNA BERG"};
        QTest::newRow("street of the second address") << "muhlenweg koln" << QStringList{"ANNA BERG"};
        QTest::newRow("organisation") << "acme" << QStringList{"ANNA BERG"};
        // Bonn is in the home address on Anna's card and in Bob's city field, so both rows match.
        QTest::newRow("a typed contact by its fields") << "bonn" << QStringList{"ANNA BERG", "BOB"};
        // The UID, which every card carries, is not part of the searched text.
        QTest::newRow("not what only makes it a card") << "uid-of-the-card" << QStringList{};
    }
    void keptCardsAreSearched()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        TestBook file;
        Database db(file.path().toStdString(), Database::Mode::ReadWrite);
        ContactBook book(db);
        // Cards pair with the contacts by position: Anna gets kAnnasCard and Bob none, as the
        // expected names show.
        book.saveAll({named("Anna Berg"), named("Bob", "Bonn")}, ContactBook::OnExisting::change, {}, {kAnnasCard, {}});
        ContactListing listing;
        listing.readAll(book);
        QCOMPARE(found(listing, typed), names);
    }

    // The card as the book holds it when a row is folded: the rows of a
    // fill, and a row that a Save put at the end.
    void theSearchFollowsTheCard()
    {
        TestBook file;
        Database db(file.path().toStdString(), Database::Mode::ReadWrite);
        ContactBook book(db);
        const QByteArray carlsCard = card("FN:Carl\r\nEMAIL:carl@second.example\r\n");
        book.saveAll({named("Anna Berg"), named("Bob"), named("Carl")}, ContactBook::OnExisting::change, {},
                     {kAnnasCard, {}, carlsCard});
        ContactListing listing;
        listing.readAll(book);
        // Anna imported again with a new card: her row goes to the end, as a Save's does.
        book.saveAll({named("Anna Berg", "Berlin")}, ContactBook::OnExisting::change, {},
                     {card("EMAIL:anna@new.example\r\n")});
        // Mirrors what a Save leaves: the old row 0 is retired, and the contact with row id 1,
        // read afresh from the book, is appended at the end.
        listing.retire(0);
        std::string cells[ContactListing::kReadCells];
        QVERIFY(ContactListing::readOne(book, 1, cells));
        std::string_view views[ContactListing::kReadCells];
        ContactListing::views(cells, views);
        listing.append(1, views);
        QCOMPARE(found(listing, "anna@new"), QStringList{"ANNA BERG"});
        // Anna's first card went with the retired row, so its old e-mail no longer matches.
        QCOMPARE(found(listing, "anna.old"), QStringList{});
        QCOMPARE(found(listing, "carl@second"), QStringList{"CARL"});

        // A listing read again after the card is gone.
        book.replaceRows({*book.find(3)}, {*book.find(3)}, {{3, std::nullopt}});
        ContactListing again;
        again.readAll(book);
        QCOMPARE(found(again, "carl@second"), QStringList{});
        QCOMPARE(found(again, "anna@new"), QStringList{"ANNA BERG"});
    }

    void listingOrdersNamesAsPeopleRead()
    {
        TestBook file;
        QStringList names;
        for (auto n : {"zoe", "ÉLODIE", "Ángel", "bob", "ADAM", "elena"})
            names << QString::fromUtf8(n);
        file.addNamed(names);
        Database db(file.path().toStdString(), Database::Mode::ReadOnly);
        ContactBook book(db);
        ContactListing listing;
        listing.readAll(book);
        QCOMPARE(listing.size(), size_t(6));
        std::vector<uint32_t> rows{0, 1, 2, 3, 4, 5};
        // Sorted by the name cell through TextOrder: case and accents only break ties, so Ángel
        // follows ADAM, and elena precedes ÉLODIE by its later letters.
        TextOrder().sort(rows, [&](uint32_t r) { return listing.cell(r, 0); });
        QStringList ordered;
        for (auto r : rows)
            ordered << listing.text(r, 0);
        QCOMPARE(ordered, (QStringList{"ADAM", "Ángel", "bob", "elena", "ÉLODIE", "zoe"}));
        // Rows keep the order addNamed was given: row 0 is zoe, and its city cell reads C-zoe.
        QCOMPARE(listing.text(0, 6), QString("C-zoe"));
    }
};

QTEST_GUILESS_MAIN(TestListing)
#include "test_listing.moc"
