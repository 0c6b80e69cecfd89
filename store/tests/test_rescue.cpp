// A damaged address book: found when SQLite or the quick check says so,
// written no more, and what can still be read saved as the book.
#include "reading/contact_listing.h"
#include "store/appointments_class.h"
#include "store/contact_book.h"
#include "store/contact_table.h"
#include "tests/support/test_book.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace store;
using testing::TestBook;

namespace {

constexpr int kContacts = 2000;

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct DamagedBook {
    TestBook file;
    AppointmentsClass store{file.folder()};
    std::unique_ptr<ContactBook> book;

    explicit DamagedBook(const char *object)
    {
        std::vector<testing::Fields> rows;
        for (int i = 0; i < kContacts; ++i)
            rows.push_back(TestBook::named(QStringLiteral("Contact %1").arg(i, 4, 10, QChar('0'))));
        file.addMany(rows);
        testing::damagePage(file.path(), object, 3);
        if (store.Conopen() != 0)
            qFatal("a book with one damaged page no longer opens: %s", qPrintable(store.lastErrorText()));
        book = std::make_unique<ContactBook>(store.cn().database());
    }
};

} // namespace

class TestRescue : public QObject {
    Q_OBJECT

private slots:
    void aDamagedTableIsFoundWrittenNoMoreAndRescued()
    {
        DamagedBook d("zendrel");
        QSignalSpy found(d.book.get(), &ContactBook::damageFound);
        ContactListing rows;
        QVERIFY_THROWS_EXCEPTION(StoreError, rows.readAll(*d.book));
        QVERIFY(d.book->damaged());
        QCOMPARE(found.count(), 1);

        // Nothing more is written: the file stays as it was.
        const QByteArray before = bytesOf(d.file.path());
        Contact c;
        c[Field::name] = QStringLiteral("New One");
        QVERIFY_THROWS_EXCEPTION(StoreError, d.book->save(c));
        QCOMPARE(bytesOf(d.file.path()), before);

        const QString keepAs = d.file.path() + ".damaged";
        QSignalSpy reset(d.book.get(), &ContactBook::reset);
        const Rescued rescued = d.book->rescue(keepAs);
        QCOMPARE(bytesOf(keepAs), before);
        QVERIFY(rescued.gaps >= 1);
        // One leaf page of a 2,000-row table holds a few dozen rows.
        QVERIFY2(rescued.contacts > kContacts - 100 && rescued.contacts < kContacts,
                 qPrintable(QString::number(rescued.contacts)));
        QVERIFY(!d.book->damaged());
        QCOMPARE(reset.count(), 1);

        // The book is sound and whole again, its row ids kept.
        Statement check(d.book->database(), "pragma integrity_check");
        QVERIFY(check.step());
        QCOMPARE(check.text(0), std::string_view("ok"));
        ContactListing after;
        after.readAll(*d.book);
        QCOMPARE(after.size(), rescued.contacts);
        QCOMPARE(d.book->find(after.rowid(0))->text(Field::name), after.text(0, 0));
        QVERIFY(d.book->findByName(QStringLiteral("contact 0000")));
        d.book->save(c);
        QVERIFY(d.book->findByName(QStringLiteral("new one")));
    }

    void damageMetByTheListsSecondReaderIsTheBooks()
    {
        // Large enough to be read from both ends at once; the damaged page
        // lies among the last rows, where the second reader begins.
        TestBook file;
        file.addMany(std::vector<testing::Fields>(size_t(ContactListing::kSplitRows) + 1000, TestBook::named("Someone")));
        int64_t leaves = 0;
        {
            const Database db(file.path().toStdString(), Database::Mode::ReadOnly);
            Statement count(db, "select count(*) from dbstat where name = 'zendrel' and pagetype = 'leaf'");
            count.step();
            leaves = count.integer(0);
        }
        testing::damagePage(file.path(), "zendrel", int(leaves - 2));
        AppointmentsClass store(file.folder());
        QCOMPARE(store.Conopen(), 0);
        ContactBook book(store.cn().database());
        QSignalSpy found(&book, &ContactBook::damageFound);
        ContactListing rows;
        QVERIFY_THROWS_EXCEPTION(StoreError, rows.readAll(book));
        QVERIFY(book.damaged());
        QCOMPARE(found.count(), 1);
    }

    void theQuickCheckFindsADamagedIndex()
    {
        // The table reads well; only the name index is damaged.
        DamagedBook d("zendrel_name");
        ContactListing rows;
        rows.readAll(*d.book);
        QCOMPARE(int(rows.size()), kContacts);
        QVERIFY(!d.book->damaged());
        QSignalSpy found(d.book.get(), &ContactBook::damageFound);
        d.book->checkInBackground();
        QVERIFY(found.wait(20000));
        QVERIFY(d.book->damaged());

        const Rescued rescued = d.book->rescue(d.file.path() + ".damaged");
        QCOMPARE(int(rescued.contacts), kContacts);
        QCOMPARE(rescued.gaps, size_t(0));
        Statement check(d.book->database(), "pragma integrity_check");
        QVERIFY(check.step());
        QCOMPARE(check.text(0), std::string_view("ok"));
    }
};

QTEST_GUILESS_MAIN(TestRescue)
#include "test_rescue.moc"
