// Access files read through libmdb: Debian's own sample files, the mapping
// of their columns by name, the conversion into an address book, and the
// files it refuses.
#include "access/access_file.h"
#include "access/tests/debian_samples.h"
#include "store/contact_table.h"
#include "tests/support/test_book.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using interop::Role;

namespace {

// Gives empty bytes when the file cannot be opened, so comparing with a missing file sees nothing.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failing QVERIFY or QCOMPARE here returns only from this helper, but it still marks the running
// test as failed.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// Runs against sample files that distribution packages install; initTestCase fails when they are
// missing.
class TestAccess : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString testOdbc_;

private slots:
    void initTestCase()
    {
        // Reads go through the built program, so the child process is started just as the
        // application starts it.
        testing::readAccessWithTheProgram();
        // testodbc.mdb is unpacked once into dir_, which lives as long as the test object.
        testOdbc_ = testing::testOdbcMdb(dir_.path());
        QVERIFY2(!testOdbc_.isEmpty(), "fp-units-db is not installed");
        QVERIFY2(QFile::exists(testing::monitorMdb()), "mrtg-contrib is not installed");
    }

    void readsDebiansJet3AndJet4Files()
    {
        QVERIFY(jet::isAccessFile(testOdbc_));
        // Only the user table is listed; the system tables are filtered out.
        QCOMPARE(jet::userTables(testOdbc_), QStringList{"FPdev"});
        const interop::CsvTable fp = jet::readTable(testOdbc_, "FPdev");
        QCOMPARE(fp.header, (QStringList{"id", "UserName", "InstEmail"}));
        QCOMPARE(fp.rows.size(), size_t(8));
        QCOMPARE(fp.rows.front(), (QStringList{"1", "Michael Van Canneyt", "Michael@tfdec1.fys.kuleuven.ac.be"}));

        // Jet 4: a date, numbers, yes/no columns and a long text.
        QVERIFY(jet::isAccessFile(testing::monitorMdb()));
        QCOMPARE(jet::userTables(testing::monitorMdb()), QStringList{"Monitor_Authenticate"});
        const interop::CsvTable monitor = jet::readTable(testing::monitorMdb(), "Monitor_Authenticate");
        QCOMPARE(monitor.header.size(), 12);
        QCOMPARE(monitor.rows.size(), size_t(1));
        const QStringList &row = monitor.rows.front();
        QCOMPARE(row[monitor.header.indexOf("EMail_Address")], QString("nobody@sunnyline.co.za"));
        // The date comes out as yyyy-MM-dd, the format the reader sets before reading rows.
        QCOMPARE(row[monitor.header.indexOf("LastVisit")], QString("2000-06-17"));
        // A yes/no cell reads as 1.
        QCOMPARE(row[monitor.header.indexOf("Graph_Day")], QString("1"));
        QCOMPARE(row[monitor.header.indexOf("Comment")],
                 QString("Example Circuit Added For Monitor Example To Potential New Clients"));
    }

    void mapsColumnsByName_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("label");
        // The contact table's own columns, in any letter case.
        QTest::newRow("own name") << "FVQ_ZD_NAME" << int(Role::name) << "";
        QTest::newRow("own ad1") << "fvq_zd_ad1" << int(Role::street) << "";
        QTest::newRow("own ad2") << "fvq_zd_Ad2" << int(Role::extended) << "";
        QTest::newRow("own country code") << "fvq_zd_Country_Code" << int(Role::countryCode) << "";
        QTest::newRow("own home phone") << "fvq_zd_home_no" << int(Role::phone) << "home";
        QTest::newRow("own work phone") << "fvq_zd_WORK_NO" << int(Role::phone) << "work";
        QTest::newRow("own mobile") << "fvq_zd_mobile" << int(Role::phone) << "cell";
        QTest::newRow("own info") << "fvq_zd_addl_info" << int(Role::note) << "";
        QTest::newRow("own date") << "fvq_zd_dtupd" << int(Role::updated) << "";
        // The CSV import's headers, and their words run together.
        QTest::newRow("csv header") << "E-mail Address" << int(Role::email) << "";
        QTest::newRow("camel case") << "FirstName" << int(Role::givenName) << "";
        QTest::newRow("underscores") << "home_phone" << int(Role::phone) << "home";
        QTest::newRow("a kind of name") << "UserName" << int(Role::name) << "";
        QTest::newRow("an e-mail") << "InstEmail" << int(Role::email) << "";
        QTest::newRow("e-mail address") << "EMail_Address" << int(Role::email) << "";
        QTest::newRow("nothing") << "LineSpeed" << int(Role::ignore) << "";
        // "Renamed" splits into the single word "renamed", which is not the word "name" and
        // contains no "email", so it stays ignored.
        QTest::newRow("a word inside") << "Renamed" << int(Role::ignore) << "";
    }
    void mapsColumnsByName()
    {
        QFETCH(QString, header);
        QFETCH(int, role);
        QFETCH(QString, label);
        const interop::CsvMapping mapping = jet::guessMapping({header});
        // The role is compared as an int because the data column was declared as int.
        QCOMPARE(int(mapping.columns.front().role), role);
        QCOMPARE(mapping.columns.front().label, label);
    }

    void readsContactsWithTheMappedColumns()
    {
        // No table is named, so the one whose columns map is chosen; id maps to nothing and shows
        // in the notes.
        const interop::Imported read = jet::readContacts(testOdbc_);
        QCOMPARE(read.contacts.size(), size_t(8));
        QCOMPARE(read.contacts.front().text(store::Field::name), QString("Michael Van Canneyt"));
        QCOMPARE(read.contacts.front().text(store::Field::email), QString("Michael@tfdec1.fys.kuleuven.ac.be"));
        QCOMPARE(read.notes, (QStringList{"Table FPdev: 8 rows.", "Columns not imported: id"}));
    }

    void convertsIntoAFreshBook()
    {
        QTemporaryDir dir;
        const QString book = dir.filePath("Zendrel.mdb");
        QCOMPARE(jet::convertToBook(testOdbc_, book), size_t(8));
        const QStringList rows = testing::dumpFile(book);
        QCOMPARE(rows.size(), 8);
        // The book holds the name in upper case and the e-mail address as given.
        QVERIFY2(rows.front().contains("MICHAEL VAN CANNEYT") && rows.front().contains("Michael@tfdec1.fys.kuleuven.ac.be"),
                 qPrintable(rows.front()));
    }

    void convertsInPlaceKeepingTheAccessFile()
    {
        QTemporaryDir dir;
        // The Access sample lies where the book belongs, under the book's own name.
        const QString book = testing::testOdbcMdb(dir.path(), "Zendrel.mdb");
        const QByteArray before = bytesOf(book);
        // A file already under the first name is not written over.
        writeBytes(dir.filePath("Zendrel-access.mdb"), "something else");
        const jet::Converted done = jet::convertInPlace(book);
        QCOMPARE(done.contacts, size_t(8));
        // With the first name taken, the next free name is used.
        QCOMPARE(done.keptAs, dir.filePath("Zendrel-access-2.mdb"));
        // The Access file is kept byte for byte.
        QCOMPARE(bytesOf(done.keptAs), before);
        QCOMPARE(bytesOf(dir.filePath("Zendrel-access.mdb")), QByteArray("something else"));
        QCOMPARE(testing::dumpFile(book).size(), 8);
        // Exactly three files remain, the book, the kept file and the file already there, so no
        // ".converting" file is left.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    }

    void refusesFilesItCannotRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // 3000 bytes is less than the two pages checkFile needs at either page size.
        QTest::newRow("cut before the tables") << "cut before the tables" << "is cut short";
        // Its list of tables reads; its table's pages are gone.
        QTest::newRow("cut at a page") << "cut at a page" << "the table FPdev cannot be read";
        QTest::newRow("text") << "text" << "is not an Access database file";
        QTest::newRow("sqlite book") << "sqlite book" << "is not an Access database file";
        QTest::newRow("missing") << "missing" << "does not exist";
        QTest::newRow("no column maps") << "no column maps" << "no table has a column that maps";
    }
    void refusesFilesItCannotRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("old.mdb");
        const QByteArray sample = bytesOf(testOdbc_);
        if (kind == "cut before the tables")
            writeBytes(path, sample.first(3000));
        else if (kind == "cut at a page")
            writeBytes(path, sample.first(sample.size() / 2));
        else if (kind == "text")
            writeBytes(path, "Name,Email\nAnn,ann@example.org\n");
        else if (kind == "sqlite book")
            QVERIFY(QFile::copy(testing::TestBook().path(), path));
        else if (kind == "no column maps")
            // The same file with its columns renamed to words that map to nothing.
            writeBytes(path, QByteArray(sample).replace("UserName", "UserCode").replace("InstEmail", "InstPlace"));
        // The bytes are read again after both calls to show that neither call changed the file.
        const QByteArray before = bytesOf(path);
        try {
            jet::readContacts(path);
            QFAIL("the file was read");
        } catch (const interop::FileError &e) {
            QVERIFY2(QString(e.what()).contains(reason), e.what());
            // Every message names the file in native form.
            QVERIFY2(QString(e.what()).contains(QDir::toNativeSeparators(path)), e.what());
        }
        const QString book = dir.filePath("Zendrel.mdb");
        // A failed conversion leaves no book behind.
        QVERIFY_THROWS_EXCEPTION(interop::FileError, jet::convertToBook(path, book));
        QVERIFY(!QFile::exists(book));
        QCOMPARE(bytesOf(path), before);
    }

    // A reader that dies, as on a page that crashes libmdb or a table too big
    // for the memory, or sends half an answer, is a file that cannot be read:
    // the caller lives on, and every file is as it was.
    void aReaderThatFailsIsAFileError_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("reason");
        // A shell reader that kills itself makes a crash exit.
        QTest::newRow("killed") << QByteArray("kill -KILL $$") << "is damaged: reading it failed (signal 9)";
        // A partial answer followed by exit code 1 gives the plain message.
        QTest::newRow("half an answer") << QByteArray("printf '\\005\\000\\000\\000FP'; exit 1") << "could not be read.";
        // With no script, no reader file exists, so the child cannot start and Qt's reason follows
        // the colon.
        QTest::newRow("no program") << QByteArray() << "could not be read: ";
    }
    void aReaderThatFailsIsAFileError()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString reader = dir.filePath("reader");
        if (!script.isEmpty()) {
            writeBytes(reader, "#!/bin/sh\n" + script + "\n");
            QVERIFY(QFile::setPermissions(reader, QFile::ReadOwner | QFile::ExeOwner));
        }
        // The failure goes through convertInPlace, so the test also sees that no rename is left
        // done.
        const QString book = testing::testOdbcMdb(dir.path(), "Zendrel.mdb");
        const QByteArray before = bytesOf(book);
        jet::setReaderProgram(reader);
        try {
            jet::convertInPlace(book);
            QFAIL("the file was read");
        } catch (const interop::FileError &e) {
            QVERIFY2(QString(e.what()).startsWith(QDir::toNativeSeparators(book) + ' ' + reason), e.what());
        }
        // The real reader is set back for the tests that follow, because the reader program is
        // state shared by the whole process.
        testing::readAccessWithTheProgram();
        QCOMPARE(bytesOf(book), before);
        // Only the original file remains: no kept copy and no ".converting" file.
        QCOMPARE(QDir(dir.path()).entryList({"*.mdb*"}, QDir::Files), QStringList{"Zendrel.mdb"});
    }

    void readsTheTableNamed()
    {
        // An unknown table name is refused rather than replaced by a chosen table.
        QVERIFY_THROWS_EXCEPTION(interop::FileError, jet::readContacts(testOdbc_, "Nothing"));
        // Naming the table reads it directly, here in the Jet 4 file.
        const interop::Imported read = jet::readContacts(testing::monitorMdb(), "Monitor_Authenticate");
        QCOMPARE(read.contacts.size(), size_t(1));
        QCOMPARE(read.contacts.front().text(store::Field::email), QString("nobody@sunnyline.co.za"));
    }
};

// Runs with a QCoreApplication and no GUI, which is all the reading needs.
QTEST_GUILESS_MAIN(TestAccess)
#include "test_access.moc"
