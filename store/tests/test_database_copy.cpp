/*
 * Tests backing up, restoring and rescuing the address book while the program has it open, all
 * through the connection that `AppointmentsClass::Conopen` makes. Each test builds a book with
 * `TestBook`, opens it, calls `backupDatabase`, `restoreDatabase`, `checkRestoreSource` or a
 * `ContactBook` method on `book.cn().database()`, then compares file dumps, folder listings and
 * permission bits. Failing calls must throw a `StoreError` whose text names the reason, and must
 * leave the book and its folder untouched. One test restores from a file another process keeps
 * rewriting; every restore there must either read one whole state of that file or be refused.
 */
#include "store/appointments_class.h"
#include "store/contact_book.h"
#include "store/contact_table.h"
#include "store/database_copy.h"
#include "tests/support/odd_files.h"
#include "tests/support/test_book.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <sys/stat.h>

using namespace store;
using testing::TestBook;

namespace {

// Writes replace any earlier content. A failed open fails the test, but only this helper returns;
// the caller goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A missing or unreadable file reads as an empty array.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList entries(const QString &folder)
{
    // Hidden entries are listed too, so a leftover file whose name starts with a dot still shows.
    // QDir sorts by name by default, which the tests' expected lists rely on.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A contact saved through the program's own connection, as Save does.
void saveThrough(AppointmentsClass &book, const QString &name)
{
    Contact c;
    c[Field::name] = name;
    c[Field::city] = QStringLiteral("Bergen");
    // Writes through the program's own connection, so backups and restores must see what that
    // connection committed.
    ContactBook(book.cn().database()).save(c);
}

// A book of `rows` contacts whose city and notes all name `round`.
void fillRound(const TestBook &book, int rows, int round)
{
    // Each row's notes are about 1500 characters, so 600 rows come to roughly 900 KB across many
    // pages. A copy that mixed states would then show more than one round.
    std::vector<testing::Fields> all;
    for (int i = 0; i < rows; ++i)
        all.push_back({{contacts::column::name, QStringLiteral("P%1").arg(i)},
                       {contacts::column::city, QStringLiteral("ROUND %1").arg(round)},
                       {contacts::column::addlInfo, QStringLiteral("ROUND %1 ").arg(round) + QString(1500, 'x')}});
    book.addMany(all);
}

// The rounds that the book's rows name: one when the book was read whole
// between two writes.
QSet<QString> roundsIn(const QString &path)
{
    // Collects the fourth '|'-separated field of each dumped row; a single member means every row
    // named the same round.
    QSet<QString> rounds;
    for (const QString &row : testing::dumpFile(path))
        rounds << row.section('|', 3, 3);
    return rounds;
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    // Only the permission bits are kept. 01000 lies outside 0777, so a file that cannot be stat'ed
    // never equals any expected mode.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 01000;
}

// Sets the process's umask for the life of this, as a user's shell would.
struct Umask {
    mode_t earlier;
    // umask returns the previous mask; the destructor puts it back so later tests run under the
    // usual mask.
    explicit Umask(mode_t mask) : earlier(::umask(mask)) {}
    ~Umask() { ::umask(earlier); }
};

// The names of every contact, read through the book's open connection.
QStringList namesThrough(AppointmentsClass &book)
{
    QStringList names;
    for (const Contact &c : ContactBook(book.cn().database()).all())
        names << c.text(Field::name);
    // Sorted, so the comparison does not depend on the order `all()` returns.
    names.sort();
    return names;
}

} // namespace

class TestDatabaseCopy : public QObject {
    Q_OBJECT

private slots:
    void backupCopiesEveryContactWhileTheBookIsOpen()
    {
        TestBook file;
        file.addNamed("ANNA");
        file.addNamed("BOB");
        AppointmentsClass book(file.folder());
        QCOMPARE(book.Conopen(), 0);
        saveThrough(book, "CARL");

        QTemporaryDir target;
        const QString dest = target.filePath("Zendrel.mdb");
        writeFile(dest, "an older file at that place");
        // Unusual rights on an older file at the destination, to show that a backup over it keeps
        // them exactly.
        const auto rights = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(dest, rights));
        backupDatabase(book.cn().database(), dest);
        QCOMPARE(QFile::permissions(dest), rights);
        const QString fresh = target.filePath("New.mdb");
        backupDatabase(book.cn().database(), fresh);
        QVERIFY(QFile::permissions(fresh) & QFile::ReadOther); // not left private like a temporary file
        QVERIFY(QFile::remove(fresh));

        // Three rows: the two written into the file before opening, plus CARL, saved through the
        // open connection.
        QCOMPARE(testing::dumpFile(dest).size(), 3);
        QCOMPARE(testing::dumpFile(dest), file.dump());
        QCOMPARE(checkRestoreSource(dest), std::nullopt);
        // Only the backup remains, so whatever the copy used on the way was removed.
        QCOMPARE(entries(target.path()), QStringList{"Zendrel.mdb"}); // no temporary file left
        // The book goes on working after the copy.
        saveThrough(book, "DORA");
        QCOMPARE(file.count(), 4);
    }

    void keptCardsGoWithTheirContactsThroughARestoreAndARescue()
    {
        TestBook file;
        AppointmentsClass book(file.folder());
        QCOMPARE(book.Conopen(), 0);
        ContactBook contacts(book.cn().database());
        Contact anna, bob;
        anna[Field::name] = QStringLiteral("Anna");
        bob[Field::name] = QStringLiteral("Bob");
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nN:Anna;;;;\r\nTEL:+47 1\r\n"
                                "TEL;TYPE=WORK:+47 2\r\nEND:VCARD\r\n";
        // Anna gets the card and Bob none, going by the check of Anna's card further down.
        contacts.saveAll({anna, bob}, ContactBook::OnExisting::add, {}, {card, {}});
        const int64_t annasId = contacts.findByName(QStringLiteral("Anna"))->id;
        QTemporaryDir target;
        const QString backup = target.filePath("Zendrel.mdb");
        // The backup is taken while Anna and her card are still in the book, so restoring it must
        // bring the card back under her old id.
        contacts.backupTo(backup);
        contacts.remove(*contacts.find(annasId));
        QVERIFY(!contacts.keptCard(annasId));

        restoreDatabase(book.cn().database(), backup);
        QCOMPARE(contacts.keptCard(annasId), std::optional(card));
        QCOMPARE(file.count(), 2);
        // The rescue writes the damaged copy beside the book; the card and both contacts must come
        // through it.
        contacts.rescue(file.path() + ".damaged");
        QCOMPARE(contacts.keptCard(annasId), std::optional(card));
        QCOMPARE(file.count(), 2);
    }

    void copiesAreNoMoreOpenThanTheBook_data()
    {
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("bookMode");
        // Two masks times three book modes make six rows.
        for (int mask : {077, 022})
            for (int mode : {0600, 0640, 0644})
                QTest::addRow("umask %03o, book %03o", mask, mode) << mask << mode;
    }
    void copiesAreNoMoreOpenThanTheBook()
    {
        QFETCH(int, umask);
        QFETCH(int, bookMode);
        const Umask mask{mode_t(umask)};
        TestBook file;
        file.addNamed("ANNA");
        QCOMPARE(::chmod(QFile::encodeName(file.path()).constData(), mode_t(bookMode)), 0);
        AppointmentsClass book(file.folder());
        QCOMPARE(book.Conopen(), 0);
        // The book's bits minus the mask. Example: book 0644 under umask 077 gives 0600; book 0640
        // under umask 022 stays 0640.
        const mode_t wanted = mode_t(bookMode) & ~mode_t(umask);

        // A new backup, and one over a file open to all, which gets no more
        // than the book allows either.
        QTemporaryDir target;
        const QString fresh = target.filePath("Zendrel.mdb"), over = target.filePath("Old.mdb");
        writeFile(over, "an older backup");
        // A file open to everyone, which the backup must narrow to `wanted`.
        QCOMPARE(::chmod(QFile::encodeName(over).constData(), 0666), 0);
        backupDatabase(book.cn().database(), fresh);
        backupDatabase(book.cn().database(), over);
        QCOMPARE(modeOf(fresh), wanted);
        QCOMPARE(modeOf(over), wanted);
        // A narrower file keeps its narrower rights.
        QCOMPARE(::chmod(QFile::encodeName(over).constData(), 0600), 0);
        backupDatabase(book.cn().database(), over);
        QCOMPARE(modeOf(over), mode_t(0600));

        // The damaged book a rescue keeps, and the book after the rescue and a restore.
        ContactBook contacts(book.cn().database());
        const QString keptAs = file.path() + ".damaged";
        contacts.rescue(keptAs);
        // The rescued copy may have fewer bits than the book, never more. On failure the message
        // shows the mode in octal.
        QVERIFY2((modeOf(keptAs) & ~mode_t(bookMode)) == 0, qPrintable(QString::number(modeOf(keptAs), 8)));
        restoreDatabase(book.cn().database(), fresh);
        // After the restore the book keeps its own mode, not the mode of the backup it was filled
        // from.
        QCOMPARE(modeOf(file.path()), mode_t(bookMode));
        QCOMPARE(entries(file.folder()), (QStringList{"Zendrel.mdb", "Zendrel.mdb.damaged"}));
    }

    void backupFailureLeavesNothingBehind_data()
    {
        // Each destination fails in its own way; the book, its folder and `sub` must look as they
        // did before.
        QTest::addColumn<QString>("destination"); // relative to a temporary folder; "@" is the book itself
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << "no/such/Zendrel.mdb" << "does not exist";
        QTest::newRow("a folder") << "sub" << "is a folder";
        QTest::newRow("the book itself") << "@" << "address book in use";
    }
    void backupFailureLeavesNothingBehind()
    {
        QFETCH(QString, destination);
        QFETCH(QString, reason);
        TestBook file;
        file.addNamed("ANNA");
        const QByteArray before = readFile(file.path());
        AppointmentsClass book(file.folder());
        QCOMPARE(book.Conopen(), 0);
        // A folder holding a file, so the "a folder" row shows that a failing backup into it
        // neither replaces it nor empties it.
        QVERIFY(QDir(file.folder()).mkdir("sub"));
        writeFile(file.folder() + "/sub/keep.txt", "kept");
        const QStringList present = entries(file.folder());

        const QString dest = destination == "@" ? file.path() : file.folder() + '/' + destination;
        try {
            backupDatabase(book.cn().database(), dest);
            QFAIL("the backup should have failed");
        } catch (const StoreError &e) {
            QVERIFY2(QString(e.what()).contains(reason), e.what());
        }
        QCOMPARE(entries(file.folder()), present);
        QCOMPARE(entries(file.folder() + "/sub"), QStringList{"keep.txt"});
        QCOMPARE(readFile(file.path()), before);
    }

    void backupIntoAFolderWithoutPermission()
    {
        // The super-user can write into a locked folder, so this check would not fail for them.
        if (geteuid() == 0)
            QSKIP("file permissions do not bind the super-user");
        TestBook file;
        AppointmentsClass book(file.folder());
        QCOMPARE(book.Conopen(), 0);
        QTemporaryDir dir;
        const testing::OddFile target(testing::OddKind::lockedFolder, dir.filePath("locked"));
        QVERIFY(target.ok());
        try {
            backupDatabase(book.cn().database(), target.path() + "/Zendrel.mdb");
            QFAIL("the backup should have failed");
        } catch (const StoreError &e) {
            QVERIFY2(QString(e.what()).contains("no permission"), e.what());
        }
        // Nothing was created in the locked folder.
        QVERIFY(entries(target.path()).isEmpty());
    }

    void restoreRefusesWhatIsNotAnAddressBook_data()
    {
        using testing::OddKind;
        QTest::addColumn<OddKind>("kind");
        QTest::addColumn<QByteArray>("with"); // the bytes of a file, the design of a database
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("itself"); // the source is the book, not the odd file
        // Only the last row sets `itself`.
        auto row = [](const char *tag, OddKind kind, const QByteArray &with, const char *reason, bool itself = false) {
            QTest::newRow(tag) << kind << with << QString(reason) << itself;
        };
        row("missing file", OddKind::missing, {}, "does not exist");
        row("a folder", OddKind::folder, {}, "is a folder");
        row("text file", OddKind::bytes, "name,city\nEVE,Oslo\n", "not a database file");
        row("image renamed", OddKind::bytes, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(600, '\x7f'),
            "not a database file");
        // SQLite opens an empty file as an empty database, so it gets past the database check and
        // fails on the missing table.
        row("empty file", OddKind::bytes, {}, "no contact table");
        row("database without the table", OddKind::database, "create table people (name text)", "no contact table");
        row("table of another shape", OddKind::database, "create table zendrel (fvq_zd_name text, fvq_zd_Ad1 text)",
            "lacks the column(s) fvq_zd_Ad2");
        row("damaged backup", OddKind::damagedBook, {}, "damaged");
        // The odd file is made but not used; the source is the open book itself.
        row("the book itself", OddKind::missing, {}, "address book in use", true);
    }
    void restoreRefusesWhatIsNotAnAddressBook()
    {
        QFETCH(testing::OddKind, kind);
        QFETCH(QByteArray, with);
        QFETCH(QString, reason);
        QFETCH(bool, itself);
        TestBook file;
        file.addNamed("ANNA");
        file.addNamed("BOB");
        const QStringList before = file.dump();
        AppointmentsClass book(file.folder());
        QCOMPARE(book.Conopen(), 0);

        QTemporaryDir dir;
        const testing::OddFile made(kind, dir.filePath("Backup.mdb"), with);
        QVERIFY(made.ok());
        const QString source = itself ? file.path() : made.path();

        const std::optional<QString> problem = checkRestoreSource(source);
        // For the book itself, only the restore's refusal is checked.
        if (!itself) {
            QVERIFY(problem.has_value());
            QVERIFY2(problem->contains(reason), qPrintable(*problem));
        }
        try {
            restoreDatabase(book.cn().database(), source);
            QFAIL("the restore should have failed");
        } catch (const StoreError &e) {
            QVERIFY2(QString(e.what()).contains(reason), e.what());
        }
        // A refused restore leaves the file and the open connection as they were.
        QCOMPARE(file.dump(), before);
        QCOMPARE(namesThrough(book), (QStringList{"ANNA", "BOB"}));
    }

    void aSourceWrittenDuringTheRestoreIsReadWholeOrRefused_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QStringList>("refusals"); // what a restore may answer instead
        const QStringList busy{"changed while it was read", "locked"};
        QTest::newRow("sqlite3 writing with a rollback journal") << "sqlite3 delete" << busy;
        QTest::newRow("sqlite3 writing with a write-ahead log") << "sqlite3 wal" << busy;
        // Between two copies the file may be empty or cut short for a moment.
        QTest::newRow("a copy rewriting the file in place")
            << "copy" << busy + QStringList{"holds no contact table", "damaged", "not a database file", "cannot be read"};
    }
    void aSourceWrittenDuringTheRestoreIsReadWholeOrRefused()
    {
        QFETCH(QString, writer);
        QFETCH(QStringList, refusals);
        constexpr int kRows = 600;
        TestBook file;
        file.addNamed("ANNA");
        AppointmentsClass book(file.folder());
        QCOMPARE(book.Conopen(), 0);
        TestBook source("Backup.mdb"), first("First.mdb"), second("Second.mdb");
        fillRound(source, kRows, 0);
        fillRound(first, kRows, 1);
        fillRound(second, kRows, 2);

        // A second program writes the source for as long as the restores go on.
        QProcess other;
        if (writer == "copy") {
            // "sh" fills $0, so $1 to $3 are first, second and the source. The loop keeps copying
            // round 1, then round 2, over the source until the process is killed.
            other.start("sh", {"-c", "while :; do cat \"$1\" > \"$3\"; cat \"$2\" > \"$3\"; done", "sh",
                               first.path(), second.path(), source.path()});
        } else {
            QTemporaryFile script;
            QVERIFY(script.open());
            // A 20-second busy timeout, and the journal mode from the writer's second word:
            // "delete" or "wal".
            script.write(QStringLiteral(".timeout 20000\npragma journal_mode = %1;\n").arg(writer.section(' ', 1)).toUtf8());
            // Each of the 4000 statements commits on its own and moves all 600 rows from one round
            // to the next. The x padding is kept, so row size stays the same.
            for (int round = 1; round <= 4000; ++round)
                script.write(QStringLiteral("update zendrel set fvq_zd_City = 'ROUND %1', fvq_zd_addl_info = "
                                           "'ROUND %1 ' || substr(fvq_zd_addl_info, instr(fvq_zd_addl_info, ' x'));\n")
                                 .arg(round)
                                 .toUtf8());
            script.close();
            other.setStandardInputFile(script.fileName());
            other.setStandardOutputFile(QProcess::nullDevice());
            // `-init /dev/null` keeps the user's sqlite3 start-up file from running; `-batch`
            // reads the script from standard input.
            other.start("sqlite3", {"-init", "/dev/null", "-batch", source.path()});
        }
        QVERIFY(other.waitForStarted());

        QMap<QString, int> refused;
        int restored = 0;
        for (int i = 0; i < 40; ++i) {
            const QStringList before = file.dump();
            try {
                restoreDatabase(book.cn().database(), source.path());
            } catch (const StoreError &e) {
                const QString reason = QString::fromStdString(e.what());
                // A refusal must name one of the reasons listed for this writer.
                QVERIFY2(std::any_of(refusals.cbegin(), refusals.cend(), [&](const QString &r) { return reason.contains(r); }),
                         e.what());
                ++refused[reason];
                // A refused restore must leave the book untouched.
                QCOMPARE(file.dump(), before);
                continue;
            }
            ++restored;
            const QStringList rows = file.dump();
            // A restore that went through holds all 600 rows, all naming one round.
            QCOMPARE(rows.size(), kRows);
            QCOMPARE(roundsIn(file.path()).size(), 1);
        }
        other.kill();
        other.waitForFinished();
        // The book must still be sound after all the restores and refusals.
        Statement check(book.cn().database(), "pragma integrity_check");
        QVERIFY(check.step());
        QCOMPARE(check.text(0), std::string_view("ok"));
        // The counts are only printed, not checked, since how many restores get through depends on
        // timing.
        for (auto it = refused.cbegin(); it != refused.cend(); ++it)
            qInfo("%d x %s", it.value(), qPrintable(it.key()));
        qInfo("%d restored", restored);
    }

    void restoreReplacesTheContentsOfTheOpenBook()
    {
        TestBook file;
        file.addNamed("ANNA");
        file.addNamed("BOB");
        AppointmentsClass book(file.folder());
        QCOMPARE(book.Conopen(), 0);

        TestBook backup("Backup.mdb");
        backup.addNamed("XAVER");
        backup.addNamed("YVONNE");
        backup.addNamed("ZORRO");
        const QStringList wanted = backup.dump();
        restoreDatabase(book.cn().database(), backup.path());

        // The book now equals the backup, which is left unchanged.
        QCOMPARE(file.dump(), wanted);
        QCOMPARE(backup.dump(), wanted);
        QCOMPARE(namesThrough(book), (QStringList{"XAVER", "YVONNE", "ZORRO"}));
        saveThrough(book, "ANNA"); // the connection writes on as before
        // Three restored contacts plus ANNA make four.
        QCOMPARE(file.count(), 4);
    }

    void restoreFromAnOlderBackupLeavesAPlainBook()
    {
        TestBook file;
        file.addNamed("ANNA");
        AppointmentsClass book(file.folder());
        QCOMPARE(book.Conopen(), 0);
        TestBook backup("Backup.mdb", TestBook::Index::Older);
        backup.addNamed({"XAVER", QString::fromUtf8("ÉLODIE"), "YVONNE"});
        const QStringList wanted = backup.dump();

        restoreDatabase(book.cn().database(), backup.path());
        QCOMPARE(file.dump(), wanted);
        QString sql;
        {
            Statement schema(book.cn().database(), "select group_concat(sql, ';') from sqlite_schema");
            QVERIFY(schema.step());
            sql = QString::fromUtf8(schema.text(0).data(), qsizetype(schema.text(0).size()));
        }
        // The restored schema must not mention "namefold" and must use the built-in NOCASE
        // collation.
        QVERIFY2(!sql.contains("namefold", Qt::CaseInsensitive) && sql.contains("collate nocase", Qt::CaseInsensitive),
                 qPrintable(sql));
        // Another SQLite tool can count and write the live book.
        const testing::CliRun run = testing::sqliteCli(file.path(),
            "insert into zendrel (fvq_zd_name) values ('CLI ADDED');"
            "select count(*) from zendrel;"
            "pragma integrity_check;");
        QVERIFY2(run.ok(), qPrintable(run.err));
        // Three restored rows plus the CLI's own make 4, followed by the integrity check's answer.
        QCOMPARE(run.out, QString("4\nok\n"));
        // The backup itself is left as it was.
        QCOMPARE(backup.dump(), wanted);
        // SQLite's NOCASE folds only ASCII letters, so finding "ÉLODIE" by "élodie" shows the
        // lookup folds case some other way.
        QCOMPARE(ContactBook(book.cn().database()).findByName(QString::fromUtf8("élodie"))->text(Field::name),
                 QString::fromUtf8("ÉLODIE"));
    }

    void restoreFromAWriteAheadLogSourceKeepsTheBookInItsJournalMode()
    {
        TestBook file;
        AppointmentsClass book(file.folder());
        QCOMPARE(book.Conopen(), 0);
        TestBook backup("Backup.mdb");
        backup.addNamed("XAVER");
        {
            // The scope closes this connection before the restore reads the file.
            Database db(backup.path().toStdString(), Database::Mode::ReadWrite);
            db.exec("pragma journal_mode = wal");
        }
        restoreDatabase(book.cn().database(), backup.path());
        saveThrough(book, "YVONNE");
        QCOMPARE(file.count(), 2);
        QVERIFY(!QFile::exists(file.path() + "-wal"));
        // Header bytes 18 and 19 are SQLite's write and read format versions; 1 and 1 mean
        // rollback journal, 2 would mean write-ahead log.
        QCOMPARE(readFile(file.path()).mid(18, 2), QByteArray("\x01\x01", 2)); // rollback journal
    }
};

QTEST_GUILESS_MAIN(TestDatabaseCopy)
#include "test_database_copy.moc"
