// Files and values a user may meet that the program did not write: tables
// that hide or lack row ids, pipes and devices, row ids far apart, values of
// megabytes, bytes that are not UTF-8.
#include "reading/contact_listing.h"
#include "store/appointments_class.h"
#include "store/contact_book.h"
#include "store/database_copy.h"
#include "tests/support/odd_files.h"
#include "tests/support/test_book.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace store;
using testing::TestBook;

namespace {

// The thirteen columns after the name, as the shipped table has them.
#define ZENDREL_OTHER_COLUMNS                                                                                   \
    "fvq_zd_Ad1 text, fvq_zd_Ad2 text, fvq_zd_City text, fvq_zd_state text, fvq_zd_zip text, "                  \
    "fvq_zd_country_code text, fvq_zd_home_no text, fvq_zd_work_no text, fvq_zd_mobile text, fvq_zd_email text, " \
    "fvq_zd_url text, fvq_zd_addl_info text, fvq_zd_dtupd text"

// What stands where a book is looked for, and why restore and start-up
// refuse it.
struct OddBook {
    // Names the data row, so a failure report shows which odd file it was.
    const char *tag;
    // Which kind of entry testing::OddFile makes at the path; design is used only when the kind is
    // a database.
    testing::OddKind kind;
    // Empty for the pipe, device-link and missing-file cases.
    const char *design; // the create statement of a database
    // Must appear as a substring both in the message from checkRestoreSource and in the StoreError
    // from restoreDatabase.
    const char *restoreReason;
    // Every row of kOddFiles sets it, so each case is tried at restore and at start-up.
    const char *startUpReason; // nullptr: start-up does not refuse it
};

using testing::OddKind;
// Seven cases: three tables with a column named after one of SQLite's rowid aliases, one WITHOUT
// ROWID table, and three paths that are not an ordinary file. The macro joins into each design by
// string-literal concatenation. A case's index in this array is the value the tests fetch.
const OddBook kOddFiles[] = {
    {"column named rowid", OddKind::database,
     "create table zendrel (fvq_zd_name text, " ZENDREL_OTHER_COLUMNS ", rowid integer)", "column named rowid",
     "column named rowid"},
    {"column named _rowid_", OddKind::database,
     "create table zendrel (fvq_zd_name text, " ZENDREL_OTHER_COLUMNS ", _rowid_ text)", "column named _rowid_",
     "column named _rowid_"},
    {"column named OiD", OddKind::database, "create table zendrel (fvq_zd_name text, " ZENDREL_OTHER_COLUMNS ", OiD text)",
     "column named OiD", "column named OiD"},
    {"WITHOUT ROWID table", OddKind::database,
     "create table zendrel (fvq_zd_name text primary key, " ZENDREL_OTHER_COLUMNS ") without rowid",
     "WITHOUT ROWID", "WITHOUT ROWID"},
    {"named pipe", OddKind::pipe, "", "not an ordinary file", "not an ordinary file"},
    {"link to a device", OddKind::deviceLink, "", "not an ordinary file", "not an ordinary file"},
    {"missing file", OddKind::missing, "", "does not exist", "does not exist"},
};

// Whole content of a file, or an empty array when it cannot be opened, so a missing file and an
// empty one compare as equal.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Names in a folder, hidden and system ones included but not . and .., so any extra file made
// beside a book shows up when two listings are compared.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A column of a row as the bytes SQLite holds, in hex, past the store's code.
QByteArray hexOf(const QString &path, const char *column, int64_t rowid)
{
    // Opened read-only, so checking the stored bytes cannot change the file under test.
    Database db(path.toStdString(), Database::Mode::ReadOnly);
    // The column is pasted into the SQL text because a column name cannot be a bound parameter;
    // hex() gives the stored bytes whatever their encoding, so values that are not UTF-8 still
    // compare exactly.
    Statement one(db, std::string("select hex(") + column + ") from zendrel where rowid = ?1");
    one.bind(1, rowid);
    // A missing rowid gives "<no row>", which no hex string can equal, since hex uses only 0-9 and
    // A-F.
    return one.step() ? QByteArray(one.text(0).data(), qsizetype(one.text(0).size())) : QByteArray("<no row>");
}

// Whether `part` is where a value of the list begins: a prefix of `whole`
// that ends where a character ends and is valid UTF-8.
bool isCutAtACharacter(std::string_view part, const QByteArray &whole)
{
    // Two checks: part is a byte prefix of whole, and decoding part then encoding it again gives
    // the same bytes. A prefix that ends inside a character fails the second check, because the
    // broken tail decodes to a replacement character and encodes back longer.
    return QByteArrayView(whole).startsWith(QByteArrayView(part.data(), qsizetype(part.size()))) &&
           QString::fromUtf8(part.data(), qsizetype(part.size())).toUtf8() == QByteArrayView(part.data(), qsizetype(part.size()));
}

} // namespace

// Each private slot is one test; a slot ending in _data fills the table that the slot of the same
// name fetches its cases from.
class TestOddFiles : public QObject {
    Q_OBJECT

private slots:
    void restoreRefusesWhatItCannotUse_data()
    {
        // Holds an index into kOddFiles; the test reads the whole case back from the array.
        QTest::addColumn<int>("odd");
        for (size_t i = 0; i < std::size(kOddFiles); ++i)
            QTest::newRow(kOddFiles[i].tag) << int(i);
    }
    void restoreRefusesWhatItCannotUse()
    {
        QFETCH(int, odd);
        const OddBook &file = kOddFiles[odd];
        // A live book with two contacts, dumped before anything else runs, so any write by a
        // refused restore would show.
        TestBook live;
        live.addNamed("ANNA");
        live.addNamed("BOB");
        const QStringList before = live.dump();
        AppointmentsClass book(live.folder());
        // Conopen returns 0 on success; restoreDatabase needs this open database to write into.
        QCOMPARE(book.Conopen(), 0);

        QTemporaryDir dir;
        const QString source = dir.filePath("Backup.mdb");
        // The odd entry is made at the restore source and kept until the test ends; ok() confirms
        // it was made.
        const testing::OddFile made(file.kind, source, file.design);
        QVERIFY(made.ok());
        // The pre-check and the restore itself are tried separately and must give the same reason,
        // so neither one depends on the other to refuse.
        const std::optional<QString> problem = checkRestoreSource(source);
        QVERIFY(problem.has_value());
        QVERIFY2(problem->contains(QLatin1String(file.restoreReason)), qPrintable(*problem));
        try {
            // Getting past this call means the restore went ahead, which fails the case.
            restoreDatabase(book.cn().database(), source);
            QFAIL("the restore should have been refused");
        } catch (const StoreError &e) {
            QVERIFY2(QString(e.what()).contains(QLatin1String(file.restoreReason)), e.what());
        }
        // After the refusal the live rows are unchanged on disk, and the open connection still
        // reads both contacts.
        QCOMPARE(live.dump(), before);
        QCOMPARE(ContactBook(book.cn().database()).all().size(), size_t(2));
    }

    void startUpRefusesWhatItCannotUseAndSaysWhy_data()
    {
        QTest::addColumn<int>("odd");
        for (size_t i = 0; i < std::size(kOddFiles); ++i)
            if (kOddFiles[i].startUpReason)
                QTest::newRow(kOddFiles[i].tag) << int(i);
    }
    void startUpRefusesWhatItCannotUseAndSaysWhy()
    {
        QFETCH(int, odd);
        const OddBook &file = kOddFiles[odd];
        QTemporaryDir dir;
        const QString path = dir.filePath("Zendrel.mdb");
        const testing::OddFile made(file.kind, path, file.design);
        QVERIFY(made.ok());
        // isFile is false for a pipe, a device link and a missing path, so only the database cases
        // get a before-and-after byte check.
        const bool ordinary = QFileInfo(path).isFile(); // a pipe is read once only
        const QByteArray before = ordinary ? bytesOf(path) : QByteArray();
        // The folder is listed before start-up, to show later that start-up made no file beside
        // the odd one.
        const QStringList present = entries(dir.path());

        AppointmentsClass book(dir.path());
        // kGeneralFailure is the refusal code. The connection must stay closed, and the error text
        // must name the reason.
        QCOMPARE(book.Conopen(), AppointmentsClass::kGeneralFailure);
        QCOMPARE(book.cn().State(), adStateClosed);
        QVERIFY2(book.lastErrorText().contains(QLatin1String(file.startUpReason)), qPrintable(book.lastErrorText()));
        if (ordinary)
            QCOMPARE(bytesOf(path), before);
        QCOMPARE(entries(dir.path()), present);
    }

    void rowIdsFarApartAreListed_data()
    {
        QTest::addColumn<qint64>("low");
        QTest::addColumn<qint64>("high");
        QTest::addColumn<int>("padding"); // bytes of one row's notes: a large file is read in two halves
        // The two values are 9.2e18 apart, just under 2^63 (about 9.223e18), so their difference
        // still fits in int64.
        QTest::newRow("-4.6e18 and 4.6e18") << qint64(-4'600'000'000'000'000'000) << qint64(4'600'000'000'000'000'000) << 0;
        // These are 9.4e18 apart, more than 2^63, so low minus high does not fit in int64.
        QTest::newRow("more than 2^63 apart") << qint64(-4'700'000'000'000'000'000) << qint64(4'700'000'000'000'000'000) << 0;
        // The span is 2^64 - 2, the widest these rows test.
        QTest::newRow("the whole range") << qint64(INT64_MIN + 1) << qint64(INT64_MAX) << 0;
        // Three rows of 3,000,000 padding bytes each make a file of about 9 MB.
        QTest::newRow("the whole range, a large file") << qint64(INT64_MIN + 1) << qint64(INT64_MAX) << 3'000'000;
    }
    void rowIdsFarApartAreListed()
    {
        QFETCH(qint64, low);
        QFETCH(qint64, high);
        QFETCH(int, padding);
        TestBook file;
        {
            // Rows are written straight through SQLite with chosen rowids. The connection closes
            // at the end of the block, before the store opens the file.
            Database db(file.path().toStdString(), Database::Mode::ReadWrite);
            Statement add(db, "insert into zendrel (rowid, fvq_zd_name, fvq_zd_addl_info) values (?1, ?2, ?3)");
            // -1 lies between low and high in every case, so the listing must keep the order of
            // three rowids whose gaps may not fit in int64.
            const std::pair<int64_t, const char *> rows[] = {{low, "LOW"}, {-1, "MIDDLE"}, {high, "HIGH"}};
            for (auto [rowid, name] : rows) {
                add.bind(1, rowid);
                add.bind(2, name);
                // A padding of zero binds the empty string.
                add.bind(3, std::string(size_t(padding), 'x'));
                add.step();
                // reset lets the same statement run again with the next row's bindings.
                add.reset();
            }
        }
        AppointmentsClass book(file.folder());
        QCOMPARE(book.Conopen(), 0);
        ContactBook contacts(book.cn().database());
        ContactListing rows;
        rows.readAll(contacts);
        QCOMPARE(rows.size(), size_t(3));
        // The listing is in rowid order: low, then -1, then high.
        QCOMPARE(rows.rowid(0), low);
        QCOMPARE(rows.rowid(1), -1);
        QCOMPARE(rows.rowid(2), high);
        // Cell 0 of a listed row is the name.
        QCOMPARE(rows.text(2, 0), QString("HIGH"));
    }

    void longValuesAreCutInTheListAndKeptWhole()
    {
        TestBook file;
        // Ten megabytes of two-byte letters after one of one byte: a cut at
        // any even length falls inside a letter.
        const QByteArray longName = "A" + QString(5'000'000, QChar(0xC9)).toUtf8();
        // Ten million one-byte letters: here every cut falls between characters.
        const QByteArray longAddress = QByteArray(10'000'000, 'r');
        // The same four bytes that the insert casts to text for fvq_zd_state; the check after the
        // insert shows they are stored unchanged.
        const QByteArray notUtf8("\xC3\x28 \xFF", 4);
        int64_t id = 0;
        {
            Database db(file.path().toStdString(), Database::Mode::ReadWrite);
            Statement add(db, "insert into zendrel (fvq_zd_name, fvq_zd_Ad1, fvq_zd_state, fvq_zd_City) "
                              "values (?1, ?2, cast(x'C32820FF' as text), 'Oslo')");
            add.bind(1, std::string_view(longName.constData(), size_t(longName.size())));
            add.bind(2, std::string_view(longAddress.constData(), size_t(longAddress.size())));
            add.step();
            // The new rowid, used to read this row back and to find it for the save.
            id = db.lastInsertRowid();
        }
        // Hex taken before the listing and the save, so the values can be shown afterwards to be
        // byte for byte the same.
        const QByteArray nameHex = hexOf(file.path(), "fvq_zd_name", id);
        const QByteArray addressHex = hexOf(file.path(), "fvq_zd_Ad1", id);
        QCOMPARE(hexOf(file.path(), "fvq_zd_state", id), notUtf8.toHex().toUpper());

        AppointmentsClass book(file.folder());
        QCOMPARE(book.Conopen(), 0);
        ContactBook contacts(book.cn().database());
        ContactListing listed;
        listed.readAll(contacts);
        QCOMPARE(listed.size(), size_t(1));
        // Cell 4 holds fvq_zd_Ad1, the long address bound by the insert.
        const std::string_view name = listed.cell(0, 0), address = listed.cell(0, 4);
        // The list keeps only between 512 and 4096 bytes of a value that is megabytes long; the
        // bounds leave the exact cut to the listing.
        QVERIFY2(name.size() >= 512 && name.size() <= 4096, qPrintable(QString::number(name.size())));
        QVERIFY2(address.size() >= 512 && address.size() <= 4096, qPrintable(QString::number(address.size())));
        QVERIFY(isCutAtACharacter(name, longName));
        QVERIFY(isCutAtACharacter(address, longAddress));
        // A contact read whole has the whole name.
        const std::vector<Contact> all = contacts.all();
        QCOMPARE(all.size(), size_t(1));
        // all() reads the contact whole, so the name comes back as its full 10,000,001 bytes.
        QCOMPARE(all[0].text(Field::name).toUtf8(), longName);

        // A Save of the loaded contact that changes the city writes the city.
        std::optional<Contact> loaded = contacts.find(id);
        QVERIFY(loaded);
        Contact changed = *loaded;
        changed[Field::city] = QStringLiteral("Bergen");
        // The loaded contact is passed with the change, so the save writes only what differs from
        // it.
        contacts.save(changed, loaded);
        QCOMPARE(hexOf(file.path(), "fvq_zd_City", id), QByteArray("Bergen").toHex().toUpper());
        // Unchanged columns keep their stored bytes, including the four that are not UTF-8, so a
        // save neither shortens nor re-encodes values it does not change.
        QCOMPARE(hexOf(file.path(), "fvq_zd_name", id), nameHex);
        QCOMPARE(hexOf(file.path(), "fvq_zd_Ad1", id), addressHex);
        QCOMPARE(hexOf(file.path(), "fvq_zd_state", id), notUtf8.toHex().toUpper());
    }

    void aBookLockedByAnotherProgramIsLeftAsItWas_data()
    {
        QTest::addColumn<QString>("operation");
        // Each operation is tried against the same locked file.
        for (const char *operation : {"save", "delete", "restore"})
            QTest::newRow(operation) << operation;
    }
    void aBookLockedByAnotherProgramIsLeftAsItWas()
    {
        QFETCH(QString, operation);
        TestBook live;
        live.addNamed("ANNA");
        live.addNamed("BOB");
        // A second book, Backup.mdb, holding only EVE, as the restore source.
        TestBook source("Backup.mdb");
        source.addNamed("EVE");
        const QStringList before = live.dump();
        AppointmentsClass book(live.folder());
        QCOMPARE(book.Conopen(), 0);
        ContactBook contacts(book.cn().database());
        ContactListing rows;
        rows.readAll(contacts);
        // Row 0 of the listing is ANNA, the first row added.
        std::optional<Contact> anna = contacts.find(rows.rowid(0));
        QVERIFY(anna);

        Database other(live.path().toStdString(), Database::Mode::ReadWrite);
        // An exclusive transaction on a second connection keeps every other connection from
        // reading or writing the file until it ends.
        other.exec("begin exclusive");
        try {
            if (operation == "save") {
                Contact changed = *anna;
                changed[Field::city] = QStringLiteral("Bergen");
                contacts.save(changed, anna);
            } else if (operation == "delete") {
                contacts.remove(*anna);
            } else {
                restoreDatabase(book.cn().database(), source.path());
            }
            // Reached only if the operation wrote to the locked file.
            QFAIL("a locked book was written");
        } catch (const StoreError &e) {
            QVERIFY2(QString(e.what()).contains("locked"), e.what());
        }
        // The rollback ends the lock and writes nothing, so the live rows must still be as dumped.
        other.exec("rollback");
        QCOMPARE(live.dump(), before);
        // The lock gone, the same step works.
        restoreDatabase(book.cn().database(), source.path());
        QCOMPARE(live.dump(), source.dump());
    }

    void nextBackupRemovesPartialOnesLeftBehind()
    {
        TestBook file;
        file.addNamed("ANNA");
        AppointmentsClass book(file.folder());
        QCOMPARE(book.Conopen(), 0);
        QTemporaryDir target;
        // What backups cut off by a crash left, and files that are not ours.
        const QStringList leftovers = {"Zendrel.mdb.zendrel-partial-a1B2c3", "Other.mdb.zendrel-partial-XyZ987"};
        const QStringList others = {".Zendrel.mdb.a1B2c3", "Zendrel.mdb.partial", "notes.txt"};
        for (const QString &name : leftovers + others) {
            QFile f(target.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(70'000, 'p'));
        }
        backupDatabase(book.cn().database(), target.filePath("Zendrel.mdb"));
        // The backup leaves the three other files plus the new Zendrel.mdb; both lists are sorted
        // because the folder order is not fixed.
        QStringList expected = others + QStringList{"Zendrel.mdb"}, present = entries(target.path());
        expected.sort();
        present.sort();
        QCOMPARE(present, expected);
        // The backup holds the same rows as the book it came from.
        QCOMPARE(testing::dumpFile(target.filePath("Zendrel.mdb")), file.dump());
    }
};

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestOddFiles)
#include "test_odd_files.moc"
