// Restores from books another program made: another text encoding, triggers,
// number-typed columns, a view in place of the table. Each either becomes a
// book of the program's own design holding the source's contacts as text,
// undoable, or is refused with the book and no copy left behind.
#include "main_window/tests/window_fixture.h"

#include "backup/frm_backup.h"
#include "store/contact_book.h"
#include "store/contact_table.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace store::contacts;

namespace {

// Three contacts, into table %1, with row ids apart, values that look like numbers, letters
// beyond ASCII.
constexpr char kRows[] =
    "insert into %1 (rowid, fvq_zd_name, fvq_zd_zip, fvq_zd_home_no, fvq_zd_City, fvq_zd_dtupd) values "
    "(5, 'ÉLODIE', '01234', '+47 22 33 44', 'Zürich', '2024-02-03'), "
    "(9, 'ЖЕНЯ', '0800', '007', 'Київ', '2023-01-01'), "
    "(12, 'ZED', null, '12', 'Oslo', null);";

// Keeps the schema text only up to its first CREATE INDEX, leaving the table's statement.
QString shippedTable()
{
    QString table = testing::schemaText();
    table.truncate(table.indexOf(QLatin1String("CREATE INDEX"), 0, Qt::CaseInsensitive));
    return table;
}

// A book at `path` in this text encoding, of this design and contents.
void makeBook(const QString &path, const QString &encoding, const QString &sql)
{
    QFile::remove(path);
    store::Database db(path.toStdString(), store::Database::Mode::Create);
    db.exec(QStringLiteral("pragma encoding = '%1'").arg(encoding).toUtf8().constData());
    db.exec(sql.toUtf8().constData());
}

QString oneValue(const QString &path, const QString &sql)
{
    store::Database db(path.toStdString(), store::Database::Mode::ReadOnly);
    store::Statement query(db, sql.toStdString());
    if (!query.step())
        return QStringLiteral("<none>");
    return QString::fromUtf8(query.text(0).data(), qsizetype(query.text(0).size()));
}

// Every row with its row id, each value as the text SQLite gives of it.
QStringList rowsOf(const QString &path)
{
    // Each dumped row is paired in order with the next rowid, ascending; "?|" marks a row left
    // without an id.
    QStringList rows = testing::dumpFile(path);
    store::Database db(path.toStdString(), store::Database::Mode::ReadOnly);
    store::Statement ids(db, "select rowid from zendrel order by rowid");
    for (QString &row : rows)
        row.prepend(ids.step() ? QString::number(ids.integer(0)) + '|' : QStringLiteral("?|"));
    return rows;
}

// Names come from column 1 and are sorted, so the list's own order does not matter.
QStringList listedNames(WindowFixture &f)
{
    QStringList names;
    const auto *model = f.LV_Appoint->model();
    for (int r = 0; r < model->rowCount(); ++r)
        names << model->index(r, 1).data().toString();
    names.sort();
    return names;
}

// Copies kept before a restore, matched by file-name pattern in the book's folder.
QStringList keptCopies(WindowFixture &f)
{
    return QDir(f.book.folder()).entryList({"Zendrel.mdb.before-restore-*"});
}

// A contact with only a name, home phone and zip set.
store::Contact contactNamed(const QString &name, const QString &phone, const QString &zip)
{
    store::Contact c;
    c[store::Field::name] = name;
    c[store::Field::homeNo] = phone;
    c[store::Field::zip] = zip;
    return c;
}

} // namespace

class TestRestoreSources : public QObject {
    Q_OBJECT
private slots:
    void aSourceIsRestoredIntoTheShippedDesignOrRefused_data()
    {
        QTest::addColumn<QString>("liveEncoding");
        QTest::addColumn<QString>("sourceEncoding");
        QTest::addColumn<QString>("table");   // the source's contact table, or what stands in for it
        QTest::addColumn<QString>("design");  // made after its rows
        QTest::addColumn<QString>("refusal"); // empty: restored
        const QString shipped = shippedTable();
        // Every pairing of book and source encoding, with the shipped design.
        QTest::newRow("UTF-16 source, UTF-8 book") << "UTF-8" << "UTF-16le" << shipped << "" << "";
        QTest::newRow("UTF-16 big-endian source, UTF-8 book") << "UTF-8" << "UTF-16be" << shipped << "" << "";
        QTest::newRow("UTF-8 source, UTF-16 book") << "UTF-16le" << "UTF-8" << shipped << "" << "";
        // The trigger rows are restored. The later schema check and row checks pass only if their
        // triggers do not reach the restored book.
        QTest::newRow("trigger that deletes other contacts at a Save")
            << "UTF-8" << "UTF-8" << shipped
            << "create trigger thin after update on zendrel begin "
               "delete from zendrel where rowid <> new.rowid; end; "
               "create trigger thin_new after insert on zendrel begin "
               "delete from zendrel where rowid % 2 = 0 and rowid <> new.rowid; end"
            << "";
        QTest::newRow("trigger that rewrites every phone")
            << "UTF-8" << "UTF-8" << shipped
            << "create trigger phones after insert on zendrel begin "
               "update zendrel set fvq_zd_home_no = '0900 666'; end"
            << "";
        QTest::newRow("trigger that adds 50 MB per Save")
            << "UTF-8" << "UTF-8" << shipped
            << "create table ballast (b blob); create trigger grow after insert on zendrel begin "
               "insert into ballast values (zeroblob(50000000)); end"
            << "";
        // Runs for hours: a restore or a Save that ran it would never end.
        QTest::newRow("slow trigger on Save and Delete")
            << "UTF-8" << "UTF-8" << shipped
            << "create trigger slow_save before insert on zendrel begin "
               "select count(*) from (with recursive n(i) as (select 1 union all select i + 1 from n "
               "where i < 100000000000) select i from n); end; "
               "create trigger slow_delete before delete on zendrel begin "
               "select count(*) from (with recursive n(i) as (select 1 union all select i + 1 from n "
               "where i < 100000000000) select i from n); end"
            << "";
        // With INTEGER and NUMERIC affinity, SQLite stores the source's '01234' zip and '007'
        // phone as numbers. The expected rows are read from the source as SQLite gives them.
        QTest::newRow("number-typed columns")
            << "UTF-8" << "UTF-8"
            << QString(shipped)
                   .replace("fvq_zd_zip          TEXT", "fvq_zd_zip INTEGER")
                   .replace("fvq_zd_home_no      TEXT", "fvq_zd_home_no NUMERIC")
            << "" << "";
        QTest::newRow("views, tables and indexes of its own")
            << "UTF-8" << "UTF-8" << shipped
            << "create table notes (t text); create index by_city on zendrel (fvq_zd_City); "
               "create view everyone as select fvq_zd_name from zendrel"
            << "";
        // The contact table is renamed "people", and a view named zendrel stands in its place;
        // this source must be refused.
        QTest::newRow("a view named like the table")
            << "UTF-8" << "UTF-8" << QString(shipped).replace("CREATE TABLE zendrel", "CREATE TABLE people")
            << "create view zendrel as select * from people"
            << "holds no contact table";
    }
    void aSourceIsRestoredIntoTheShippedDesignOrRefused()
    {
        QFETCH(QString, liveEncoding);
        QFETCH(QString, sourceEncoding);
        QFETCH(QString, table);
        QFETCH(QString, design);
        QFETCH(QString, refusal);
        WindowFixture f;
        // The live book gets the shipped schema in the row's encoding, with two contacts.
        makeBook(f.book.path(), liveEncoding,
                 testing::schemaText() + "; insert into zendrel (fvq_zd_name, fvq_zd_City) values ('ANNA', 'Oslo'), "
                                         "('BEN', 'Bergen')");
        const QStringList before = rowsOf(f.book.path());
        QTemporaryDir dir;
        const QString source = dir.filePath("Backup.mdb");
        // The first CREATE TABLE name, "zendrel" or "people", is where kRows inserts.
        const QString contactTable = QRegularExpression("CREATE TABLE (\\w+)").match(table).captured(1);
        // The design follows the rows, so its triggers do not fire on kRows' inserts.
        makeBook(source, sourceEncoding, table + "; " + QString(kRows).arg(contactTable) + design);
        // Expected rows are read from the source before the restore; a refused source expects
        // nothing.
        const QStringList wanted = refusal.isEmpty() ? rowsOf(source) : QStringList();
        // The source's bytes are captured to show the restore only reads it.
        const QByteArray sourceBytes = [&] {
            QFile file(source);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        QVERIFY(f.open());
        auto *undo = f.w().findChild<QPushButton *>("cmdUndo");
        f.Backup->click();
        frm_backup *b = f.w().backupWindow();
        b->txt_restore->setText(source);
        b->cmd_restore->click();
        QFile read(source);
        QVERIFY(read.open(QIODevice::ReadOnly));
        QCOMPARE(read.readAll(), sourceBytes); // read, never written

        // On refusal: one message box with the reason and the fixed sentence, the book's rows and
        // list unchanged, no copy kept, and Undo disabled.
        if (!refusal.isEmpty()) {
            QCOMPARE(f.boxes.size(), size_t(1));
            QVERIFY2(f.boxes[0].text.contains(refusal), qPrintable(f.boxes[0].text));
            QVERIFY(f.boxes[0].text.contains("Nothing was restored. The address book is unchanged."));
            QCOMPARE(rowsOf(f.book.path()), before);
            QCOMPARE(listedNames(f), (QStringList{"ANNA", "BEN"}));
            QCOMPARE(keptCopies(f), QStringList());
            QVERIFY(!undo->isEnabled());
            return;
        }
        QVERIFY2(f.boxes.empty(), f.boxes.empty() ? "" : qPrintable(f.boxes[0].text));
        QCOMPARE(wanted.size(), 3);
        QCOMPARE(rowsOf(f.book.path()), wanted);
        // Sorted by UTF-16 code units: Z (0x5A) comes before É (0xC9), which comes before Ж
        // (0x416).
        QCOMPARE(listedNames(f), (QStringList{"ZED", "ÉLODIE", "ЖЕНЯ"}));
        // The restore keeps exactly one copy of the previous book.
        QCOMPARE(keptCopies(f).size(), 1);
        QVERIFY(undo->isEnabled());
        // The program's own design, in the book's own encoding.
        const QString schema = "select group_concat(type || ' ' || name || ' ' || sql, '; ') from sqlite_schema";
        // Compared with a fresh book, so no trigger, view, extra table or changed column type
        // survives the restore.
        QCOMPARE(oneValue(f.book.path(), schema), oneValue(testing::TestBook().path(), schema));
        QCOMPARE(oneValue(f.book.path(), "pragma encoding"), liveEncoding);
        QCOMPARE(oneValue(f.book.path(), "pragma integrity_check"), QString("ok"));

        // Undo brings the book back; the restore again, and the book works.
        undo->click();
        // Undo restores the two original rows. Restoring again must still work.
        QCOMPARE(rowsOf(f.book.path()), before);
        QCOMPARE(listedNames(f), (QStringList{"ANNA", "BEN"}));
        b->txt_restore->setText(source);
        b->cmd_restore->click();
        QVERIFY(f.boxes.empty());
        QCOMPARE(rowsOf(f.book.path()), wanted);

        // A Save of a new contact and of a changed one, and a Delete: each
        // touches its own row only, and numbers typed stay as typed.
        store::ContactBook &book = f.w().book();
        // The book is driven directly. After one Save of a new contact, one of a changed contact
        // and one Delete, the count is 3 restored + 1 − 1 = 3, ordered by rowid: 5, 12, then the
        // new one.
        const int64_t added = book.save(contactNamed("NEWCOMER", "007", "01234")).id;
        std::optional<store::Contact> zed = book.findByName("ZED");
        QVERIFY(zed);
        store::Contact changed = *zed;
        changed[store::Field::homeNo] = QStringLiteral("0044");
        book.save(changed, zed);
        book.remove(*book.findByName(QString::fromUtf8("ЖЕНЯ")));
        QStringList rows = rowsOf(f.book.path());
        QCOMPARE(rows.size(), 3);
        // Row 5 is untouched, and ZED keeps rowid 12 with its new phone.
        QCOMPARE(rows[0], wanted[0]);
        QVERIFY2(rows[1].startsWith("12|ZED|") && rows[1].contains("|0044|"), qPrintable(rows[1]));
        // Typed numbers must be stored as text with their leading zeros: "007" and "01234".
        QCOMPARE(oneValue(f.book.path(), QStringLiteral("select typeof(fvq_zd_home_no) || ' ' || fvq_zd_home_no || "
                                                        "' ' || typeof(fvq_zd_zip) || ' ' || fvq_zd_zip from zendrel "
                                                        "where rowid = %1")
                                             .arg(added)),
                 QString("text 007 text 01234"));
        // Under a million bytes, so the trigger adding 50 MB per insert did not run.
        QVERIFY2(QFileInfo(f.book.path()).size() < 1'000'000, qPrintable(QString::number(QFileInfo(f.book.path()).size())));
    }
};

QTEST_MAIN(TestRestoreSources)
#include "test_restore_sources.moc"
