// The contact list's rows read through the book: every row once, in row id
// order, and in the order people read.

#include "reading/contact_listing.h"
#include "reading/text_order.h"
#include "store/contact_book.h"
#include "tests/support/test_book.h"

#include <QTest>

using namespace store;
using testing::TestBook;

class TestListing : public QObject {
    Q_OBJECT

private slots:
    void aLargeListingIsReadWholeAndInRowIdOrder_data()
    {
        QTest::addColumn<QString>("extremes"); // rows added at the far ends of the row ids
        QTest::newRow("dense, then sparse") << QString();
        QTest::newRow("also at both ends of the row ids")
            << QString("(-9223372036854775808, 'LOWEST'), (9223372036854775807, 'HIGHEST'), (-5, 'MINUS FIVE')");
    }
    void aLargeListingIsReadWholeAndInRowIdOrder()
    {
        QFETCH(QString, extremes);
        TestBook file;
        {
            Database db(file.path().toStdString(), Database::Mode::ReadWrite);
            db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 250000) "
                    "insert into zendrel (rowid, fvq_zd_name, fvq_zd_City) "
                    "select i * (1 + (i > 200000) * 40), printf('P%06d', i), printf('C%d', i) from n");
            db.exec("delete from zendrel where rowid % 7 = 3");
            if (!extremes.isEmpty())
                db.exec(("insert into zendrel (rowid, fvq_zd_name) values " + extremes).toUtf8().constData());
        }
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
        for (; rows.step(); ++row) {
            QVERIFY(row < listing.size());
            QCOMPARE(listing.rowid(row), rows.integer(0));
            QCOMPARE(listing.cell(row, 0), rows.text(1));
            QCOMPARE(listing.cell(row, 6), rows.text(2));
        }
        QCOMPARE(listing.size(), row);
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
        TextOrder().sort(rows, [&](uint32_t r) { return listing.cell(r, 0); });
        QStringList ordered;
        for (auto r : rows)
            ordered << listing.text(r, 0);
        QCOMPARE(ordered, (QStringList{"ADAM", "Ángel", "bob", "elena", "ÉLODIE", "zoe"}));
        QCOMPARE(listing.text(0, 6), QString("C-zoe"));
    }
};

QTEST_GUILESS_MAIN(TestListing)
#include "test_listing.moc"
