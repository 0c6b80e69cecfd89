// zendrel import and zendrel export, run as the real program over books in
// a temporary folder.

#include "access/tests/debian_samples.h"
#include "store/appointments_class.h"
#include "tests/support/odd_files.h"
#include "tests/support/test_book.h"

#include <QProcess>
#include <QStringEncoder>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QString out, err;
};

// The program and the environment can be changed so that the last test can run a copy of the
// binary with its own XDG_DATA_HOME.
Run zendrel(const QStringList &arguments, const QString &program = QStringLiteral(ZENDREL),
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Writes the bytes and returns the path, so a caller can write a file and name it in one
// expression. A failed open or a short write ends the whole test run through qFatal.
QString write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class TestExchangeCommands : public QObject {
    Q_OBJECT
private slots:
    void importThenExportBothWaysGivesTheContactsBack();
    void importsAnAccessTable();
    void refusals_data();
    void refusals();
    void filesThatAreNotWhatTheySeem_data();
    void filesThatAreNotWhatTheySeem();
    void withoutBookTheCommandsUseTheWindowsBook();
};

void TestExchangeCommands::importThenExportBothWaysGivesTheContactsBack()
{
    // The book is named contacts.db, and its folder() is the temporary folder that also holds the
    // input and output files of this test.
    testing::TestBook book(QStringLiteral("contacts.db"));
    const QString dir = book.folder();
    // Two vCards of versions 2.1 and 4.0. The first has N, a home telephone, a work address and an
    // e-mail. The second has only FN and a NOTE with an escaped line break.
    const QString vcf = write(dir + "/in.vcf",
                              "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Łukasz;Anna\r\nTEL;HOME;VOICE:555-1\r\n"
                              "ADR;WORK:;;Rue 1;Köln;;50667;DE\r\nEMAIL:anna@example.org\r\nEND:VCARD\r\n"
                              "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bob\r\nNOTE:two\\nlines\r\nEND:VCARD\r\n");
    // A CSV separated by semicolons. Its quoted first field holds a semicolon and doubled quotes,
    // so it reads as: Cara; "C".
    const QString csv = write(dir + "/in.csv", "Name;City;Mobile\r\n\"Cara; \"\"C\"\"\";Oslo;555-3\r\n");

    // Both files are read in one run: two contacts from the vCards and one from the CSV make three
    // new ones.
    Run run = zendrel({"import", vcf, csv, "--book", book.path()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("3 new, 0 names already stored\n3 added, 0 changed, 0 skipped.\n"));
    QCOMPARE(book.count(), 3);

    // Once more: the names are stored now, and skipped by default.
    run = zendrel({"import", vcf, "--book", book.path()});
    // Only the vCard file is imported again. Its two names are found already stored, and the
    // default choice skips both.
    QCOMPARE(run.out, QStringLiteral("0 new, 2 names already stored\n0 added, 0 changed, 2 skipped.\n"));

    // Each export read back into an empty book gives the same rows.
    for (const QStringList &how : {QStringList{"out.vcf"}, QStringList{"out3.vcf", "--vcard", "3.0"}, QStringList{"out.csv"}}) {
        const QString file = dir + u'/' + how[0];
        run = zendrel(QStringList{"export", file, "--book", book.path()} + how.mid(1));
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith(QStringLiteral("3 contacts written to %1 as ").arg(file)), qPrintable(run.out));
        // Each pass reads the export into a fresh copy.db. With --on-existing add, every row is
        // added even where a name matches.
        testing::TestBook copy(QStringLiteral("copy.db"));
        run = zendrel({"import", file, "--book", copy.path(), "--on-existing", "add"});
        QCOMPARE(run.exitCode, 0);
        // The whole dumps are compared, so each format must carry every stored field of the three
        // contacts there and back.
        QCOMPARE(copy.dump(), book.dump());
    }
}

void TestExchangeCommands::importsAnAccessTable()
{
    testing::TestBook book(QStringLiteral("contacts.db"));
    // Copies the sample Access file into the book's folder. An empty result means the sample could
    // not be had, and the check below fails with a message.
    const QString mdb = testing::testOdbcMdb(book.folder(), QStringLiteral("old.mdb"));
    QVERIFY2(!mdb.isEmpty(), "fp-units-db is not installed");
    // The table is chosen by its columns: UserName is the name, InstEmail the e-mail.
    Run run = zendrel({"import", mdb, "--book", book.path()});
    QCOMPARE(run.exitCode, 0);
    // Eight rows come from table FPdev, and its id column is reported as not imported.
    QCOMPARE(run.out, QStringLiteral("8 new, 0 names already stored\n8 added, 0 changed, 0 skipped.\n"
                                     "Table FPdev: 8 rows.\nColumns not imported: id\n"));
    QCOMPARE(book.count(), 8);
    // The first stored row must carry both the UserName value and the InstEmail value of the
    // table's first row.
    QVERIFY2(book.dump().front().contains("MICHAEL VAN CANNEYT") &&
                 book.dump().front().contains("Michael@tfdec1.fys.kuleuven.ac.be"),
             qPrintable(book.dump().front()));

    // A table named; Monitor.mdb's has an e-mail and no name.
    run = zendrel({"import", testing::monitorMdb(), "--table", "Monitor_Authenticate", "--book", book.path()});
    QCOMPARE(run.exitCode, 0);
    // The named table's one row has an e-mail and no name, yet it is counted as new and added, so
    // the count goes from 8 to 9.
    QVERIFY2(run.out.startsWith("1 new, 0 names already stored\n1 added"), qPrintable(run.out));
    QCOMPARE(book.count(), 9);
}

void TestExchangeCommands::refusals_data()
{
    // refusals() replaces these placeholders with the real paths before running.
    QTest::addColumn<QStringList>("arguments"); // BOOK and DIR stand for the book and its folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    // Each row gives the arguments, the exit code, and text the standard error must contain. Exit
    // code 1 marks a failure while working, and 2 marks arguments the command cannot use.
    QTest::newRow("no file can be read") << QStringList{"import", "DIR/missing.vcf", "--book", "BOOK"} << 1
                                         << "missing.vcf could not be read: there is no such file.\n"
                                            "Nothing was imported; the address book was not changed.";
    // One readable file is not enough. refusals() also checks that the book is unchanged, so the
    // readable file must not be imported either.
    QTest::newRow("one of two files cannot be read") << QStringList{"import", "DIR/one.vcf", "DIR/missing.vcf", "--book", "BOOK"}
                                                     << 1 << "missing.vcf could not be read";
    QTest::newRow("no such book") << QStringList{"import", "DIR/one.vcf", "--book", "DIR/none.db"} << 1
                                  << "could not be opened: The file does not exist.";
    QTest::newRow("export from no such book") << QStringList{"export", "DIR/out.vcf", "--book", "DIR/none.db"} << 1
                                              << "could not be opened: The file does not exist.";
    QTest::newRow("export to no such folder") << QStringList{"export", "DIR/no/out.vcf", "--book", "BOOK"} << 1
                                              << "could not be written";
    // This row names no book. The choice must be refused with exit code 2, before the contacts are
    // touched.
    QTest::newRow("unknown choice") << QStringList{"import", "DIR/one.vcf", "--on-existing", "merge"} << 2
                                    << "--on-existing takes skip, update or add.";
    QTest::newRow("no such Access table") << QStringList{"import", "DIR/old.mdb", "--table", "Nothing", "--book", "BOOK"}
                                          << 1 << "old.mdb has no table Nothing.";
    // cut.mdb is made by refusals() from the sample, for this row.
    QTest::newRow("Access file cut short") << QStringList{"import", "DIR/cut.mdb", "--book", "BOOK"} << 1
                                           << "cut.mdb could not be read: the table FPdev cannot be read.";
    QTest::newRow("no file named") << QStringList{"import", "--book", "BOOK"} << 2 << "usage: zendrel import";
    QTest::newRow("unknown format") << QStringList{"export", "DIR/out.txt", "--book", "BOOK"} << 2
                                    << "usage: zendrel export";
    QTest::newRow("unknown version") << QStringList{"export", "DIR/out.vcf", "--vcard", "2.1", "--book", "BOOK"} << 2
                                     << "usage: zendrel export";
}

void TestExchangeCommands::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    // Every row starts from a book holding one contact, KEPT, so that a refused command can be
    // seen to have left it as it was.
    testing::TestBook book;
    book.addNamed("KEPT");
    const QStringList before = book.dump();
    write(book.folder() + "/one.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:One\r\nEND:VCARD\r\n");
    const QString mdb = testing::testOdbcMdb(book.folder(), QStringLiteral("old.mdb"));
    QVERIFY2(!mdb.isEmpty(), "fp-units-db is not installed");
    // The cut file is made for every row, and ok() must hold before any row runs.
    const testing::OddFile cut(testing::OddKind::firstHalfOf, book.folder() + "/cut.mdb", mdb.toUtf8());
    QVERIFY(cut.ok());
    // replaceInStrings replaces substrings, so "DIR/no/out.vcf" becomes the folder path followed
    // by /no/out.vcf. BOOK is replaced before DIR.
    arguments.replaceInStrings(QStringLiteral("BOOK"), book.path());
    arguments.replaceInStrings(QStringLiteral("DIR"), book.folder());

    const Run run = zendrel(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    // After any refusal the book's dump must equal the one taken before, and no out.vcf may exist,
    // so nothing was written in part.
    QCOMPARE(book.dump(), before);
    QVERIFY(!QFile::exists(book.folder() + "/out.vcf"));
}

void TestExchangeCommands::filesThatAreNotWhatTheySeem_data()
{
    using testing::OddKind;
    // kind chooses what OddFile puts at the path: a pipe, a device, a folder, or a file of the
    // given bytes.
    QTest::addColumn<OddKind>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("said"); // on the standard output, or the error when the exit code is not 0

    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nTEL;TYPE=CELL:555\r\nEND:VCARD\r\n";
    // Encodes the card in the named codec with a byte order mark. The row without a mark drops its
    // first two bytes with mid(2).
    auto utf = [&](const char *codec) {
        QStringEncoder encode(codec, QStringEncoder::Flag::WriteBom);
        return QByteArray(encode(QString::fromUtf8(card)));
    };
    QTest::newRow("named pipe") << OddKind::pipe << QByteArray() << 1 << 0
                                << "could not be read: it is no regular file (a pipe, a device or a socket).";
    QTest::newRow("device") << OddKind::device << QByteArray() << 1 << 0 << "/dev/zero could not be read: it is no regular file";
    QTest::newRow("folder") << OddKind::folder << QByteArray() << 1 << 0 << "could not be read: it is a folder.";
    QTest::newRow("empty") << OddKind::bytes << QByteArray() << 1 << 0 << "could not be read: it holds no text.";
    // Only spaces, tabs and line ends count as holding no text, the same as an empty file.
    QTest::newRow("blank lines") << OddKind::bytes << QByteArray("\r\n  \n\t\n") << 1 << 0 << "could not be read: it holds no text.";
    QTest::newRow("binary") << OddKind::bytes << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << 1 << 0
                            << "could not be read: it holds binary data, not contacts as text.";
    QTest::newRow("stray text") << OddKind::bytes << QByteArray("Dear Ann,\nthanks for the lovely evening.\n") << 1 << 0
                                << "could not be read: it is neither vCards nor a table whose first row names contact fields "
                                   "(it begins with \"Dear Ann,\").";
    // Rows are counted with the header as row 1. Name,City is row 1, Ann,Oslo is row 2, and the
    // line that begins with a quote before Ben is row 3.
    QTest::newRow("unbalanced quote") << OddKind::bytes << QByteArray("Name,City\nAnn,Oslo\n\"Ben,Rome\nCy,Bergen\nDee,Pisa\n")
                                      << 1 << 0 << "Row 3 opens a quote that is never closed";
    // A header with no rows after it ends with exit code 0 and adds nothing.
    QTest::newRow("header row alone") << OddKind::bytes << QByteArray("Name,City\r\n") << 0 << 0
                                      << "The file holds a header row and no contacts; the address book was not changed.";
    QTest::newRow("UTF-16 little endian") << OddKind::bytes << utf("UTF-16LE") << 0 << 1 << "1 added";
    QTest::newRow("UTF-16 big endian") << OddKind::bytes << utf("UTF-16BE") << 0 << 1 << "1 added";
    QTest::newRow("UTF-32 little endian") << OddKind::bytes << utf("UTF-32LE") << 0 << 1 << "1 added";
    QTest::newRow("UTF-16 without a byte order mark") << OddKind::bytes << utf("UTF-16LE").mid(2) << 0 << 1 << "1 added";
    // A CR alone, and a CR CR LF, must each still end a line, so the card reads as one contact.
    QTest::newRow("old Mac line ends") << OddKind::bytes << QByteArray(card).replace("\r\n", "\r") << 0 << 1 << "1 added";
    QTest::newRow("CR CR LF line ends") << OddKind::bytes << QByteArray(card).replace("\r\n", "\r\r\n") << 0 << 1 << "1 added";
    // All three rows are kept without a name, and each is reported by number, with the header
    // counted as row 1.
    QTest::newRow("nameless rows") << OddKind::bytes << QByteArray("Name,City\n,Oslo\n,Rome\n,Bergen\n") << 0 << 3
                                   << "3 added, 0 changed, 0 skipped.\nRow 2: no name was found; the contact was kept without one\n"
                                      "Row 3: no name was found";
}

void TestExchangeCommands::filesThatAreNotWhatTheySeem()
{
    QFETCH(testing::OddKind, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(int, exitCode);
    QFETCH(int, added);
    QFETCH(QString, said);
    testing::TestBook book;
    // The file is named contacts, with no extension, so its bytes and not its name decide how it
    // is read.
    const testing::OddFile file(kind, book.folder() + "/contacts", bytes);
    QVERIFY(file.ok());

    const Run run = zendrel({"import", file.path(), "--book", book.path()});
    QCOMPARE(run.exitCode, exitCode);
    // said is looked for on the standard output when the exit code is 0, and on the standard error
    // otherwise.
    QVERIFY2((exitCode == 0 ? run.out : run.err).contains(said), qPrintable(run.out + run.err));
    QCOMPARE(book.count(), added);
    // For the rows that add one contact, the card's FN:Ann must be found stored as ANN.
    if (added == 1)
        QCOMPARE(book.dump().join("").contains("ANN"), true);
}

// An installed program: the first command copies the template to the
// user's data folder, and the next one reads that copy.
void TestExchangeCommands::withoutBookTheCommandsUseTheWindowsBook()
{
    // This empty book serves only as the template file that is copied into place.
    const testing::TestBook empty;
    QTemporaryDir root;
    const QString bin = root.filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    // The program is copied into root/bin, and installedTemplate(bin) gives the template path that
    // belongs to that copy.
    QVERIFY(QFile::copy(QStringLiteral(ZENDREL), bin + "/zendrel"));
    const QString installed = store::installedTemplate(bin);
    QVERIFY(QDir().mkpath(QFileInfo(installed).path()));
    QVERIFY(QFile::copy(empty.path(), installed));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // XDG_DATA_HOME points into the temporary folder, so the user's data folder lies under
    // root/data.
    environment.insert("XDG_DATA_HOME", root.filePath("data"));
    const QString vcf = write(root.filePath("one.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:One\r\nEND:VCARD\r\n");

    Run run = zendrel({"import", vcf}, bin + "/zendrel", environment);
    QCOMPARE(run.exitCode, 0);
    // The import went into the copy in the data folder, one row, and the installed template still
    // holds no row.
    QCOMPARE(testing::dumpFile(root.filePath("data/Zendrel/Zendrel.mdb")).size(), 1);
    QCOMPARE(testing::dumpFile(installed).size(), 0);
    // The export also names no book, so it reads the copy the first command made and writes the
    // one imported contact.
    run = zendrel({"export", root.filePath("out.csv")}, bin + "/zendrel", environment);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith("1 contact written"), qPrintable(run.out));
}

QTEST_GUILESS_MAIN(TestExchangeCommands)
#include "test_exchange_commands.moc"
