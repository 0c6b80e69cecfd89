// An Access file in place of the address book at start-up: offered for
// conversion; accepted, it becomes a new book beside the kept Access file;
// declined, every file stays as it was and the program ends.
#include "access/tests/debian_samples.h"
#include "main_window/tests/window_fixture.h"
#include "tests/support/odd_files.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTableView>

namespace {

// Every file of the folder with its bytes.
QMap<QString, QByteArray> filesOf(const QString &folder)
{
    // Maps each file name to its bytes, so two calls compare both the names and the contents.
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    // Hidden files are listed too, so no file a conversion leaves behind is missed.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            files[name] = file.readAll();
    }
    return files;
}

// Puts Debian's testodbc.mdb where the fixture's book is.
bool putAccessBook(WindowFixture &f)
{
    // The book is removed first so the sample file takes its place under the book's own path.
    QFile::remove(f.book.path());
    // An empty path means the sample could not be provided, and the test fails with the message
    // given at each call.
    return !testing::testOdbcMdb(f.book.folder(), QStringLiteral("Zendrel.mdb")).isEmpty();
}

} // namespace

class TestAccessStart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::readAccessWithTheProgram(); }

    void acceptedTheAccessFileIsKeptAndItsRowsListed()
    {
        WindowFixture f;
        QVERIFY2(putAccessBook(f), "fp-units-db is not installed");
        // The bytes before conversion, compared later with the kept copy.
        const QByteArray access = filesOf(f.book.folder()).value("Zendrel.mdb");
        f.answer = QMessageBox::Yes;
        QVERIFY(f.open());
        // Exactly two boxes: the offer, then the report.
        QCOMPARE(f.boxes.size(), size_t(2));
        QCOMPARE(f.boxes[0].kind, ui::BoxKind::Confirmation);
        QVERIFY2(f.boxes[0].text.startsWith("Zendrel.mdb is an Access database file"), qPrintable(f.boxes[0].text));
        QCOMPARE(f.boxes[1].kind, ui::BoxKind::Information);
        QVERIFY2(f.boxes[1].text.startsWith("8 contact(s) were converted"), qPrintable(f.boxes[1].text));
        QVERIFY2(f.boxes[1].text.contains("Zendrel-access.mdb"), qPrintable(f.boxes[1].text));

        const auto files = filesOf(f.book.folder());
        // QMap sorts its keys, and '-' sorts before '.', so the kept file comes first.
        QCOMPARE(files.keys(), (QStringList{"Zendrel-access.mdb", "Zendrel.mdb"}));
        // The kept file is byte for byte the original.
        QCOMPARE(files.value("Zendrel-access.mdb"), access);
        // The new book is an SQLite database, known by its header.
        QVERIFY(files.value("Zendrel.mdb").startsWith("SQLite format 3"));
        QCOMPARE(f.book.count(), 8);
        QCOMPARE(f.LV_Appoint->model()->rowCount(), 8);
        QVERIFY(f.choices().contains("MICHAEL VAN CANNEYT"));
    }

    void declinedEveryFileStaysAndTheProgramEnds()
    {
        WindowFixture f;
        QVERIFY2(putAccessBook(f), "fp-units-db is not installed");
        const auto before = filesOf(f.book.folder());
        f.answer = QMessageBox::No;
        // After a No the window neither opens nor shows.
        QVERIFY(!f.open());
        QVERIFY(!f.w().isVisible());
        QCOMPARE(f.boxes.size(), size_t(2));
        QCOMPARE(f.boxes[0].kind, ui::BoxKind::Confirmation);
        // The end of a book that cannot be opened, with the reason.
        QCOMPARE(f.boxes[1].kind, ui::BoxKind::Information);
        QCOMPARE(f.boxes[1].title, QString("Information"));
        const QStringList lines = f.boxes[1].text.split('\n');
        QCOMPARE(lines[0], QString("Data base server may be not running or wrong parameters for user "
                                   "id,password or service"));
        // The second line is the book's path followed by the reason offer returned for a No.
        QCOMPARE(lines[1], QDir::toNativeSeparators(f.book.path())
                               + ": It is an Access database file. It was not converted and is unchanged.");
        // Declining touches no file at all.
        QCOMPARE(filesOf(f.book.folder()), before);
    }

    void aFileThatCannotBeConvertedIsLeftAsItWas()
    {
        WindowFixture f;
        QVERIFY2(putAccessBook(f), "fp-units-db is not installed");
        // Its table's pages are gone.
        const testing::OddFile cut(testing::OddKind::firstHalfOf, f.book.path(), f.book.path().toUtf8());
        QVERIFY(cut.ok());
        const auto before = filesOf(f.book.folder());
        QVERIFY(!f.open());
        QCOMPARE(f.boxes.size(), size_t(2));
        // The reason joins the offer's own words with the conversion error's message.
        QVERIFY2(f.boxes[1].text.contains("could not be converted") && f.boxes[1].text.contains("cannot be read"),
                 qPrintable(f.boxes[1].text));
        // A failed conversion also leaves every file as it was.
        QCOMPARE(filesOf(f.book.folder()), before);
    }
};

QTEST_MAIN(TestAccessStart)
#include "test_access_start.moc"
