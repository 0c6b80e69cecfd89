#include "store/appointments_class.h"
#include "store/contact_listing.h"
#include "store/contact_table.h"
#include "tests/support/test_book.h"
#include "store/text_order.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace store;
using namespace store::contacts;
using testing::TestBook;

class TestStore : public QObject {
    Q_OBJECT

    static QStringList namesFor(AppointmentsClass &book, const QString &name)
    {
        Recordset rs;
        rs.Open(byName(name), book.cn());
        QStringList found;
        for (; !rs.Eof(); rs.MoveNext())
            found << *rs.field(column::name);
        return found;
    }

private slots:
    void conopenRefusesWhatIsNotAnAddressBook_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("text file") << QByteArray("name,city\nANNA,Oslo\n");
        QTest::newRow("image renamed") << QByteArray("\x89PNG\r\n\x1a\n0000000000000000", 24);
    }
    void conopenRefusesWhatIsNotAnAddressBook()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QString path = dir.filePath("Zendrel.mdb");
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        AppointmentsClass book(dir.path());
        QCOMPARE(book.Conopen(), AppointmentsClass::kGeneralFailure);
        QCOMPARE(book.cn().State(), adStateClosed);
        QVERIFY(!book.lastErrorText().isEmpty());
        // Nothing written: no file created, an existing one unchanged.
        QCOMPARE(QFile::exists(path), !content.isEmpty());
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
    }

    void conopenRefusesADatabaseWithoutTheTable()
    {
        QTemporaryDir dir;
        {
            Database db(dir.filePath("Zendrel.mdb").toStdString(), Database::Mode::Create);
            db.exec("create table people (name text)");
        }
        AppointmentsClass book(dir.path());
        QCOMPARE(book.Conopen(), AppointmentsClass::kGeneralFailure);
        QVERIFY(book.lastErrorText().contains("zendrel"));
    }

    void conopenFindsTheFileInAnyLetterCase()
    {
        TestBook file("zendrel.MDB");
        file.addNamed("ANNA");
        AppointmentsClass book(file.folder());
        QCOMPARE(book.Conopen(), 0);
        QCOMPARE(book.cn().State(), adStateOpen);
        QCOMPARE(namesFor(book, "anna"), QStringList{"ANNA"});
    }

    void namesGiveEachNameOnce()
    {
        TestBook file;
        for (auto n : {"BOB", "ANNA", "BOB", "CARL", "ANNA"})
            file.addNamed(n);
        AppointmentsClass book(file.folder());
        QCOMPARE(book.Conopen(), 0);
        Recordset rs;
        rs.Open(names(), book.cn());
        QStringList seen;
        for (; !rs.Eof(); rs.MoveNext())
            seen << *rs.field("FVQ_ZD_NAME"); // columns match without regard to case
        seen.sort();
        QCOMPARE(seen, (QStringList{"ANNA", "BOB", "CARL"}));
    }

    void lookupFindsExactlyTheName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("apostrophe") << "o'brien" << QStringList{"O'BRIEN"};
        QTest::newRow("sql-looking") << "x' OR '1'='1" << QStringList{"X' OR '1'='1"};
        QTest::newRow("accented lower") << "élodie" << QStringList{"ÉLODIE"};
        QTest::newRow("mixed case cyrillic") << "Ольга" << QStringList{"ОЛЬГА"};
        QTest::newRow("two rows one name") << "Anna" << QStringList{"ANNA", "anna"};
        QTest::newRow("no such name") << "zoe" << QStringList{};
        QTest::newRow("comment trick") << "anna'--" << QStringList{};
    }
    void lookupFindsExactlyTheName()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        TestBook file;
        for (auto n : {"O'BRIEN", "X' OR '1'='1", "ÉLODIE", "ОЛЬГА", "ANNA", "anna", "BOB"})
            file.addNamed(QString::fromUtf8(n));
        AppointmentsClass book(file.folder());
        QCOMPARE(book.Conopen(), 0);
        QCOMPARE(namesFor(book, typed), found);
        QCOMPARE(file.count(), 7);
    }

    void lookupUsesTheNameIndex()
    {
        TestBook file;
        AppointmentsClass book(file.folder());
        QCOMPARE(book.Conopen(), 0);
        Query q = byName("x");
        Statement plan(book.cn().database(), "explain query plan " + q.sql);
        plan.bind(1, std::string("x"));
        QString detail;
        while (plan.step())
            detail += QString::fromUtf8(plan.text(3).data(), qsizetype(plan.text(3).size()));
        QVERIFY2(detail.contains("INDEX zendrel_name"), qPrintable(detail));
    }

    void writesReachTheFileAtOnce()
    {
        TestBook file;
        file.addNamed("ANNA");
        AppointmentsClass book(file.folder());
        QCOMPARE(book.Conopen(), 0);

        Recordset rs;
        rs.Open(byName("BOB"), book.cn());
        QVERIFY(rs.Eof());
        rs.AddNew();
        rs.setField(column::name, "BOB");
        rs.setField(column::city, "");
        rs.Update();
        QCOMPARE(file.count(), 2); // read through a connection of its own
        QVERIFY(file.dump().last().startsWith("BOB|<null>|<null>||<null>"));

        rs.setField(column::city, "Oslo");
        rs.Update();
        QVERIFY(file.dump().last().startsWith("BOB|<null>|<null>|Oslo|"));
        rs.Close();

        rs.Open(byName("anna"), book.cn());
        QVERIFY(!rs.Eof());
        rs.Delete();
        rs.Close();
        QCOMPARE(file.count(), 1);
        QVERIFY(file.dump().first().startsWith("BOB|"));
    }

    void bulkInsertPutsEachValueInItsColumn()
    {
        TestBook file;
        {
            Database db(file.path().toStdString(), Database::Mode::ReadWrite);
            Statement insert(db, insertStatement());
            insert.bind(1, std::string_view("BULK"));
            for (size_t c = 1; c < kColumns.size(); ++c)
                insert.bind(int(c) + 1, "value of " + std::string(kColumns[c]));
            insert.step();
        }
        AppointmentsClass book(file.folder());
        QCOMPARE(book.Conopen(), 0);
        Recordset rs;
        rs.Open(byName("bulk"), book.cn());
        QVERIFY(!rs.Eof());
        for (size_t c = 1; c < kColumns.size(); ++c) {
            const std::string column(kColumns[c]);
            QCOMPARE(rs.field(column), std::optional(QString::fromStdString("value of " + column)));
        }
    }

    void recordsetReportsNullAndUnknownColumns()
    {
        TestBook file;
        file.add({{column::name, "NULLY"}, {column::workNo, QString()}});
        AppointmentsClass book(file.folder());
        QCOMPARE(book.Conopen(), 0);
        Recordset rs;
        rs.Open(byName("nully"), book.cn());
        QCOMPARE(rs.State(), adStateOpen);
        QVERIFY(!rs.field(column::workNo).has_value());
        QVERIFY_THROWS_EXCEPTION(StoreError, rs.field("no_such_column"));
        rs.Close();
        QCOMPARE(rs.State(), adStateClosed);
        QVERIFY(rs.Eof());
    }

    void aLargeListingIsReadWholeAndInRowIdOrder()
    {
        TestBook file;
        {
            Database db(file.path().toStdString(), Database::Mode::ReadWrite);
            db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 250000) "
                    "insert into zendrel (rowid, fvq_zd_name, fvq_zd_City) "
                    "select i * (1 + (i > 200000) * 40), printf('P%06d', i), printf('C%d', i) from n");
            db.exec("delete from zendrel where rowid % 7 = 3");
        }
        Database db(file.path().toStdString(), Database::Mode::ReadOnly);
        ContactListing listing;
        listing.readAll(db);
        Statement count(db, "select count(*) from zendrel");
        count.step();
        QVERIFY(count.integer(0) >= ContactListing::kSplitRows); // read by two threads
        QCOMPARE(int64_t(listing.size()), count.integer(0));
        for (size_t row = 1; row < listing.size(); ++row)
            QVERIFY(listing.rowid(row - 1) < listing.rowid(row));
        const size_t last = listing.size() - 1;
        QCOMPARE(listing.text(last, 0), QString("P250000"));
        QCOMPARE(listing.text(last, 6), QString("C250000"));
        QCOMPARE(listing.rowid(last), int64_t(250000 * 41));
    }

    void listingOrdersNamesAsPeopleRead()
    {
        TestBook file;
        for (auto n : {"zoe", "ÉLODIE", "Ángel", "bob", "ADAM", "elena"})
            file.addNamed(QString::fromUtf8(n));
        Database db(file.path().toStdString(), Database::Mode::ReadOnly);
        ContactListing listing;
        listing.readAll(db);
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

QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
