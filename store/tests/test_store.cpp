/*
 * Tests the contact store against real SQLite files. Opening refuses what is not an address book.
 * A lookup by folded name finds the first row with the same key. A save adds a row or changes that
 * one, and is refused when another connection changed the row. Batches write in transactions and
 * report once, and the file stays usable by the sqlite3 command line. The helpers read columns and
 * schema through Database and Statement directly, outside ContactBook, so each check sees what is
 * on disk. TwoWriters opens two connections on one file to stand for two running copies.
 */
#include "store/appointments_class.h"
#include "store/contact_book.h"
#include "store/contact_table.h"
#include "store/name_index.h"
#include "tests/support/test_book.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <limits>
#include <map>
#include <set>

using namespace store;
using namespace store::contacts;
using testing::TestBook;

namespace {

// Each field's column, spelled out here so a shifted column map shows.
const std::pair<Field, const char *> kFieldColumns[] = {
    {Field::name, "fvq_zd_name"}, {Field::ad1, "fvq_zd_Ad1"}, {Field::ad2, "fvq_zd_Ad2"},
    {Field::city, "fvq_zd_City"}, {Field::state, "fvq_zd_state"}, {Field::zip, "fvq_zd_zip"},
    {Field::countryCode, "fvq_zd_country_code"}, {Field::homeNo, "fvq_zd_home_no"},
    {Field::workNo, "fvq_zd_work_no"}, {Field::mobile, "fvq_zd_mobile"}, {Field::email, "fvq_zd_email"},
    {Field::url, "fvq_zd_url"}, {Field::addlInfo, "fvq_zd_addl_info"}, {Field::updated, "fvq_zd_dtupd"}};

// A contact as the entry panel gives it: every field filled.
Contact entry(const QString &name, const QString &city = QStringLiteral("Oslo"))
{
    // Every field gets "<column> of <name>"; the name, city and date are then set apart. For
    // example, entry("ANNA") gives home number "fvq_zd_home_no of ANNA".
    Contact c;
    for (auto [field, column] : kFieldColumns)
        c[field] = QStringLiteral("%1 of %2").arg(column, name);
    c[Field::name] = name;
    c[Field::city] = city;
    c[Field::updated] = QStringLiteral("2024-03-05");
    return c;
}

// One column of one row, read past the store's own code; "<null>" for Null.
QString columnOf(const QString &path, const char *column, int64_t rowid)
{
    Database db(path.toStdString(), Database::Mode::ReadOnly);
    // The column is pasted into the SQL text, so a caller can pass an expression such as
    // hex(fvq_zd_state).
    Statement one(db, std::string("select ") + column + " from zendrel where rowid = ?1");
    one.bind(1, rowid);
    if (!one.step())
        return QStringLiteral("<no row>");
    // Null and the empty text come back differently, so a test can tell them apart.
    return one.isNull(0) ? QStringLiteral("<null>") : QString::fromUtf8(one.text(0).data(), qsizetype(one.text(0).size()));
}

QStringList schemaOf(const QString &path)
{
    Database db(path.toStdString(), Database::Mode::ReadOnly);
    // Rows with a null sql, such as SQLite's automatic indexes, are skipped; ordering by name
    // makes two schema lists comparable.
    Statement all(db, "select sql from sqlite_schema where sql is not null order by name");
    QStringList sql;
    while (all.step())
        sql << QString::fromUtf8(all.text(0).data(), qsizetype(all.text(0).size()));
    return sql;
}

// Two copies of the program on one file: each its own connection and book.
struct TwoWriters {
    // Members are built in declaration order, so both databases exist before the books that use
    // them and are destroyed after them.
    explicit TwoWriters(const TestBook &file)
        : dbA(file.path().toStdString(), Database::Mode::ReadWrite),
          dbB(file.path().toStdString(), Database::Mode::ReadWrite), a(dbA), b(dbB)
    {
    }
    Database dbA, dbB;
    ContactBook a, b;
};

// What a row of the contact list holds: the listed columns only.
Contact shownInList(const Contact &c)
{
    // Only the id and the seven listed fields are copied; the others stay unset, as they would in
    // a contact taken from the list.
    Contact shown;
    shown.id = c.id;
    for (Field f : {Field::name, Field::homeNo, Field::workNo, Field::mobile, Field::ad1, Field::ad2, Field::city})
        shown[f] = c.text(f);
    return shown;
}

} // namespace

class TestStore : public QObject {
    Q_OBJECT

private slots:
    void conopenRefusesWhatIsNotAnAddressBook_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("text file") << QByteArray("name,city\nANNA,Oslo\n");
        // A file that opens with the PNG signature.
        QTest::newRow("image renamed") << QByteArray("\x89PNG\r\n\x1a\n0000000000000000", 24);
    }
    void conopenRefusesWhatIsNotAnAddressBook()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QString path = dir.filePath("Zendrel.mdb");
        // An empty content means no file is written at all.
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
            // A valid SQLite file whose only table is another one.
            Database db(dir.filePath("Zendrel.mdb").toStdString(), Database::Mode::Create);
            db.exec("create table people (name text)");
        }
        AppointmentsClass book(dir.path());
        QCOMPARE(book.Conopen(), AppointmentsClass::kGeneralFailure);
        QVERIFY(book.lastErrorText().contains("zendrel"));
    }

    void conopenFindsTheFileInAnyLetterCase()
    {
        // The file name differs in letter case from Zendrel.mdb.
        TestBook file("zendrel.MDB");
        const int64_t anna = file.addNamed("ANNA");
        AppointmentsClass app(file.folder());
        QCOMPARE(app.Conopen(), 0);
        QCOMPARE(app.cn().State(), adStateOpen);
        ContactBook book(app.cn().database());
        // findByName folds case, so "anna" finds the stored ANNA.
        const auto found = book.findByName("anna");
        QVERIFY(found);
        QCOMPARE(found->id, anna);
    }

    void namesAreListedAndHoldsNameMindsCase()
    {
        TestBook file;
        const QStringList stored{"BOB", "ANNA", "BOB", "CARL", "ANNA", QString::fromUtf8("Élodie")};
        file.addNamed(stored);
        Database db(file.path().toStdString(), Database::Mode::ReadWrite);
        ContactBook book(db);
        // The names the list shows and offers, each row's, in row order.
        auto listedNames = [&] {
            QStringList names;
            const Field name[] = {Field::name};
            // The range runs from rowid 0 to the highest possible, which takes in every row these
            // tests add.
            book.eachRow(name, 0, std::numeric_limits<int64_t>::max(), [&](int64_t, std::span<const std::string_view> f) {
                names << QString::fromUtf8(f[0].data(), qsizetype(f[0].size()));
            });
            return names;
        };
        QCOMPARE(listedNames(), stored);

        // holdsName compares exactly: letter case and a trailing blank both matter, unlike
        // findByName.
        QVERIFY(book.holdsName("ANNA"));
        QVERIFY(!book.holdsName("anna"));
        QVERIFY(book.holdsName(QString::fromUtf8("Élodie")));
        QVERIFY(!book.holdsName(QString::fromUtf8("ÉLODIE")));
        QVERIFY(!book.holdsName("ANNA "));

        // A row without a name is listed, and its name is empty.
        file.add({{column::name, QString()}, {column::city, "Rome"}});
        QCOMPARE(listedNames(), stored + QStringList{QString()});
    }

    void theReadingDoorGivesTheFieldsAskedInTheirOrder()
    {
        TestBook file;
        Database db(file.path().toStdString(), Database::Mode::ReadWrite);
        ContactBook book(db);
        // ANNA and BOB are saved with every field filled; CARL is added raw, with only a name.
        const int64_t anna = book.save(entry("ANNA")).id, bob = book.save(entry("BOB")).id;
        const int64_t carl = file.add({{column::name, "CARL"}}); // the other fields Null
        // Fields out of the table's order, one twice: each cell is its field's column.
        const Field asked[] = {Field::addlInfo, Field::name, Field::updated, Field::homeNo, Field::name};
        QStringList rows;
        const ContactBook::FieldsVisitor collect = [&](int64_t id, std::span<const std::string_view> cells) {
            QStringList row{QString::number(id)};
            for (const std::string_view cell : cells)
                row << QString::fromUtf8(cell.data(), qsizetype(cell.size()));
            rows << row.join('|');
        };
        auto rowsOf = [&](int64_t from, int64_t to) {
            rows.clear();
            book.eachRow(asked, from, to, collect);
            return rows;
        };
        auto filledRow = [](int64_t id, const QString &name) {
            // A filled row reads: id, then addlInfo, name, updated, homeNo, and the name again.
            return QStringLiteral("%1|fvq_zd_addl_info of %2|%2|2024-03-05|fvq_zd_home_no of %2|%2").arg(id).arg(name);
        };
        const QString annaRow = filledRow(anna, "ANNA"), bobRow = filledRow(bob, "BOB");
        // CARL's Null fields come out as empty cells.
        const QString carlRow = QStringLiteral("%1||CARL|||CARL").arg(carl);
        QCOMPARE(rowsOf(INT64_MIN, INT64_MAX), (QStringList{annaRow, bobRow, carlRow}));
        QCOMPARE(rowsOf(bob, carl), (QStringList{bobRow, carlRow})); // both ends belong to the range
        // A range above the highest rowid gives no rows.
        QCOMPARE(rowsOf(carl + 1, INT64_MAX), QStringList());
        // Every row in no set order; the name alone may come from the name index.
        rows.clear();
        book.eachRow(asked, collect);
        rows.sort();
        QCOMPARE(rows, (QStringList{annaRow, bobRow, carlRow}));
        rows.clear();
        const Field name[] = {Field::name};
        // Only the name is asked for, so these rows may come from the name index; they are sorted
        // before the comparison.
        book.eachRow(name, collect);
        rows.sort();
        QCOMPARE(rows, (QStringList{QStringLiteral("%1|ANNA").arg(anna), QStringLiteral("%1|BOB").arg(bob),
                                    QStringLiteral("%1|CARL").arg(carl)}));

        QString one;
        // readRow returns true and calls the visitor once when the row exists.
        QVERIFY(book.readRow(bob, asked, [&](int64_t id, std::span<const std::string_view> cells) {
            one = QString::number(id) + '|' + QString::fromUtf8(cells[0].data(), qsizetype(cells[0].size()));
        }));
        QCOMPARE(one, QStringLiteral("%1|fvq_zd_addl_info of BOB").arg(bob));
        // The removal is given the contact as the list shows it.
        book.remove(shownInList(*book.find(bob)));
        bool visited = false;
        // For a missing row readRow returns false and never calls the visitor.
        QVERIFY(!book.readRow(bob, asked, [&](int64_t, std::span<const std::string_view>) { visited = true; }));
        QVERIFY(!visited);
        // After BOB is removed, CARL is still the highest rowid.
        QCOMPARE(book.extent()->highest, carl);
    }

    void findByNameFindsTheFirstRowWithTheSameKey_data()
    {
        QTest::addColumn<QStringList>("stored"); // names in row order
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("found"); // index into stored, -1 for none
        const auto u = [](const char *s) { return QString::fromUtf8(s); };
        QTest::newRow("lower case finds upper") << QStringList{"BOB", "ANNA"} << "anna" << 1;
        QTest::newRow("accented") << QStringList{"ELODIE", u("ÉLODIE")} << u("élodie") << 1;
        QTest::newRow("cyrillic") << QStringList{u("ОЛЕГ"), u("ОЛЬГА")} << u("Ольга") << 1;
        QTest::newRow("greek final sigma") << QStringList{u("ΟΔΟΣ")} << u("οδος") << 0;
        // "O''BRIEN" is stored with two apostrophes, so only the third row matches "o'brien".
        QTest::newRow("apostrophe") << QStringList{"OBRIEN", "O''BRIEN", "O'BRIEN"} << "o'brien" << 2;
        // Text that looks like SQL is matched as plain text.
        QTest::newRow("sql-looking") << QStringList{"ANNA", "X' OR '1'='1"} << "x' OR '1'='1" << 1;
        QTest::newRow("sql-looking, no such row") << QStringList{"ANNA", "X"} << "x' OR '1'='1" << -1;
        QTest::newRow("comment trick") << QStringList{"ANNA"} << "anna'--" << -1;
        // ANNA and anna share a key; the lower rowid, index 1, wins.
        QTest::newRow("first among duplicates") << QStringList{"BOB", "ANNA", "anna", "ANNA"} << "Anna" << 1;
        QTest::newRow("mixed case from another tool") << QStringList{u("Élodie")} << u("élodie") << 0;
        // ß and SS fold alike, whichever side of the match has the ß.
        QTest::newRow("sharp s typed") << QStringList{"JO STRASSE"} << u("jo straße") << 0;
        QTest::newRow("sharp s stored by another tool") << QStringList{u("Jo Straße")} << "JO STRASSE" << 0;
        // Blanks around the typed name are ignored; blanks inside it are not, so "anna  maria"
        // does not find "ANNA MARIA".
        QTest::newRow("blanks around, ascii") << QStringList{"ANNA"} << "\t anna " << 0;
        QTest::newRow("blanks around, accented") << QStringList{u("ÉLODIE")} << u("  élodie ") << 0;
        QTest::newRow("inner blanks count") << QStringList{"ANNA MARIA"} << "anna  maria" << -1;
        QTest::newRow("no such name") << QStringList{"ANNA"} << "zoe" << -1;
    }
    void findByNameFindsTheFirstRowWithTheSameKey()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, typed);
        QFETCH(int, found);
        TestBook file;
        const std::vector<int64_t> ids = file.addNamed(stored);
        Database db(file.path().toStdString(), Database::Mode::ReadWrite);
        ContactBook book(db);
        const std::optional<Contact> contact = book.findByName(typed);
        if (found < 0) {
            QVERIFY2(!contact, qPrintable(contact ? contact->text(Field::name) : QString()));
        } else {
            QVERIFY(contact);
            // addNamed gives each row the city "C-" plus its name, which ties the found row to
            // that name.
            QCOMPARE(contact->id, ids[size_t(found)]);
            QCOMPARE(contact->text(Field::name), stored[found]);
            QCOMPARE(contact->text(Field::city), "C-" + stored[found]);
        }
        // A lookup adds and removes no rows.
        QCOMPARE(file.count(), stored.size());
    }

    void saveAddsOrChangesTheFirstMatch()
    {
        TestBook file;
        file.addNamed("BOB");
        AppointmentsClass app(file.folder());
        QCOMPARE(app.Conopen(), 0);
        ContactBook book(app.cn().database());
        QSignalSpy saved(&book, &ContactBook::saved);

        // Added: each field in its column, the name trimmed and upper-cased,
        // a field left empty stored as the empty text.
        Contact added = entry("  anna smith ");
        // With url cleared, the save stores it as the empty text, not Null.
        added[Field::url].reset();
        const ContactBook::Saved first = book.save(added);
        QCOMPARE(file.count(), 2);
        // previousName is null when the save added a row.
        QVERIFY(first.previousName.isNull());
        QCOMPARE(first.name, "ANNA SMITH");
        for (auto [field, column] : kFieldColumns) {
            const QString want = field == Field::name ? QStringLiteral("ANNA SMITH") : added.text(field);
            QCOMPARE(columnOf(file.path(), column, first.id), want);
        }
        QCOMPARE(columnOf(file.path(), "fvq_zd_url", first.id), QString(""));
        QCOMPARE(saved.count(), 1);
        // The saved signal carries the id, the previous name and the stored name.
        QCOMPARE(saved.at(0).at(0).toLongLong(), first.id);
        QVERIFY(saved.at(0).at(1).toString().isNull());
        QCOMPARE(saved.at(0).at(2).toString(), "ANNA SMITH");

        // Changed: the first row with that name, every column rewritten.
        const int64_t later = file.addNamed("ANNA SMITH");
        const QString laterRow = file.dump().last();
        const Contact changed = entry("Anna Smith", "Bergen");
        // "Anna Smith" has the same key as the stored ANNA SMITH, so this save changes the first
        // row.
        const ContactBook::Saved second = book.save(changed);
        QCOMPARE(second.id, first.id);
        QCOMPARE(second.previousName, "ANNA SMITH");
        QCOMPARE(file.count(), 3);
        for (auto [field, column] : kFieldColumns) {
            const QString want = field == Field::name ? QStringLiteral("ANNA SMITH") : changed.text(field);
            QCOMPARE(columnOf(file.path(), column, first.id), want);
        }
        QCOMPARE(file.dump().last(), laterRow);
        QCOMPARE(columnOf(file.path(), "fvq_zd_City", later), QString("C-ANNA SMITH"));
        QCOMPARE(saved.count(), 2);
        QCOMPARE(saved.at(1).at(1).toString(), "ANNA SMITH");
        // find gives back exactly the saved contact, with its id and the name upper-cased.
        QCOMPARE(book.find(first.id), std::optional<Contact>([&] {
                     Contact c = changed;
                     c.id = first.id;
                     c[Field::name] = QStringLiteral("ANNA SMITH");
                     return c;
                 }()));
    }

    void namesFoldInFullWhenSaved()
    {
        TestBook file;
        Database db(file.path().toStdString(), Database::Mode::ReadWrite);
        ContactBook book(db);
        // Saved with ß, the name is stored folded in full as JO STRASSE.
        const auto first = book.save(entry(QString::fromUtf8("jo straße"), "Oslo"));
        QCOMPARE(first.name, "JO STRASSE");
        const auto second = book.save(entry(QString::fromUtf8("Jo Straße"), "Bergen"));
        QCOMPARE(second.id, first.id);
        QCOMPARE(second.previousName, "JO STRASSE");
        QCOMPARE(file.count(), 1);
        QCOMPARE(columnOf(file.path(), "fvq_zd_name", first.id), QString("JO STRASSE"));
        QCOMPARE(columnOf(file.path(), "fvq_zd_City", first.id), QString("Bergen"));
        // Every way of typing the name finds the one stored row.
        for (const char *typed : {"JO STRASSE", "jo strasse", "Jo Straße"}) {
            const auto found = book.findByName(QString::fromUtf8(typed));
            QVERIFY2(found && found->id == first.id, typed);
        }
    }

    void saveRefusesARowChangedElsewhere()
    {
        TestBook file;
        file.addNamed({"ANNA", "BOB"});
        TwoWriters w(file);
        QSignalSpy savedByA(&w.a, &ContactBook::saved);
        const std::optional<Contact> loaded = w.a.findByName("anna");
        QVERIFY(loaded);

        // B changes ANNA's row after A has loaded it.
        w.b.save(entry("ANNA", "Bergen"));
        const QStringList afterB = file.dump();
        // A's stale copy makes its save throw; the file and A's signals stay as they were.
        QVERIFY_THROWS_EXCEPTION(ChangedElsewhere, w.a.save(entry("ANNA", "Rome"), loaded));
        QCOMPARE(file.dump(), afterB);
        QCOMPARE(savedByA.count(), 0);

        // Loaded again, it saves.
        const std::optional<Contact> again = w.a.findByName("anna");
        QCOMPARE(again->text(Field::city), "Bergen");
        QCOMPARE(w.a.save(entry("ANNA", "Rome"), again).id, loaded->id);
        QCOMPARE(columnOf(file.path(), "fvq_zd_City", loaded->id), QString("Rome"));
        QCOMPARE(file.count(), 2);
    }

    void removeRefusesARowChangedOrGone_data()
    {
        QTest::addColumn<QString>("elsewhere"); // what the other copy does first
        QTest::newRow("nothing") << "";
        QTest::newRow("changed") << "change";
        QTest::newRow("deleted") << "delete";
        QTest::newRow("deleted, row id used again") << "reuse";
    }
    void removeRefusesARowChangedOrGone()
    {
        QFETCH(QString, elsewhere);
        TestBook file;
        file.addNamed({"BOB", "ANNA"}); // ANNA last, so a new row takes its id
        TwoWriters w(file);
        QSignalSpy removed(&w.a, &ContactBook::removed);
        // A's view of ANNA, taken before B acts.
        const Contact shown = shownInList(*w.a.findByName("ANNA"));

        if (elsewhere == "change") {
            // B's save of "anna" changes ANNA's row, found by name.
            w.b.save(entry("anna", "Bergen"));
        } else if (elsewhere == "delete" || elsewhere == "reuse") {
            w.b.remove(*w.b.find(shown.id));
            if (elsewhere == "reuse")
                QCOMPARE(w.b.save(entry("ZOE")).id, shown.id);
        }
        const QStringList before = file.dump();

        // With no interference the removal goes through and sends the removed signal with the
        // rowid.
        if (elsewhere.isEmpty()) {
            QCOMPARE(w.a.remove(shown).text(Field::name), "ANNA");
            QCOMPARE(file.count(), 1);
            QCOMPARE(removed.count(), 1);
            QCOMPARE(removed.at(0).at(0).toLongLong(), shown.id);
            QVERIFY(!w.a.findByName("anna"));
            return;
        }
        // A change, a deletion, or a reused id each make A's removal throw and leave the file as
        // it was.
        QVERIFY_THROWS_EXCEPTION(ChangedElsewhere, w.a.remove(shown));
        QCOMPARE(file.dump(), before);
        QCOMPARE(removed.count(), 0);
    }

    void refreshIfChangedTellsOfOtherWriters()
    {
        TestBook file;
        file.addNamed("ANNA");
        TwoWriters w(file);
        QSignalSpy resets(&w.a, &ContactBook::reset);
        QVERIFY(!w.a.refreshIfChanged());
        w.a.save(entry("CARL")); // its own write is no news
        // A's own save is not counted as a change by another writer.
        QVERIFY(!w.a.refreshIfChanged());
        w.b.save(entry("DORA"));
        // B's write is seen once: one reset, then nothing more to refresh.
        QVERIFY(w.a.refreshIfChanged());
        QCOMPARE(resets.count(), 1);
        QVERIFY(!w.a.refreshIfChanged());
        QCOMPARE(resets.count(), 1);
    }

    void findByNameSeesAnotherWriter_data()
    {
        QTest::addColumn<QString>("before"); // what A did before the other write
        QTest::newRow("nothing") << "";
        QTest::newRow("index being read") << "prepare";
        QTest::newRow("index in use") << "lookup";
    }
    void findByNameSeesAnotherWriter()
    {
        QFETCH(QString, before);
        TestBook file;
        file.addNamed({"ANNA", "BOB"});
        TwoWriters w(file);
        // A reads its name index before B writes, or also uses it for a lookup.
        if (before == "prepare")
            w.a.prepare();
        else if (before == "lookup")
            QVERIFY(w.a.findByName("bob"));

        // B adds ZOE, removes ANNA and adds ANNA again under a new rowid.
        const int64_t zoe = w.b.save(entry("ZOE")).id;
        w.b.remove(*w.b.findByName("anna"));
        const int64_t anna = w.b.save(entry("ANNA", "Bergen")).id;

        const std::optional<Contact> foundZoe = w.a.findByName("zoe");
        QVERIFY(foundZoe);
        QCOMPARE(foundZoe->id, zoe);
        const std::optional<Contact> foundAnna = w.a.findByName("anna");
        QVERIFY(foundAnna);
        // A finds ANNA's new rowid, not the removed one.
        QCOMPARE(foundAnna->id, anna);
        // A save by A changes B's rows rather than adding twins.
        QCOMPARE(w.a.save(entry("Zoe", "Rome")).id, zoe);
        QCOMPARE(file.count(), 3);
    }

    void saveAllWritesInOneTransaction()
    {
        TestBook file;
        const int64_t anna = file.addNamed("ANNA");
        Database db(file.path().toStdString(), Database::Mode::ReadWrite);
        ContactBook book(db);
        QSignalSpy resets(&book, &ContactBook::reset);
        int commits = 0;
        const auto countCommit = [](void *n) {
            // SQLite commits when the hook returns 0; any other value turns the commit into a
            // rollback.
            ++*static_cast<int *>(n);
            return 0; // let it commit
        };
        sqlite3_commit_hook(db.handle(), countCommit, &commits);

        std::vector<Contact> many;
        for (int i = 0; i < 500; ++i)
            many.push_back(entry(QStringLiteral("person %1").arg(i)));
        many.push_back(entry("anna", "Bergen")); // a stored contact
        // A namesake of a contact added earlier in the same batch is added as a new row, so 500 +
        // 1 rows are added.
        many.push_back(entry("Person 7", "Rome")); // a namesake of one added earlier in the batch: another person
        const ContactBook::SavedCounts saved = book.saveAll(many);

        QCOMPARE(commits, 1);
        // The hook is removed, so later commits on this handle no longer touch the local counter.
        sqlite3_commit_hook(db.handle(), nullptr, nullptr);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(saved.added, size_t(501));
        QCOMPARE(saved.changed, size_t(1));
        QCOMPARE(saved.skipped, size_t(0));
        QVERIFY(!saved.cancelled);
        QCOMPARE(file.count(), 502);
        QCOMPARE(columnOf(file.path(), "fvq_zd_City", anna), QString("Bergen"));
        const std::optional<Contact> seventh = book.findByName("PERSON 7");
        QVERIFY(seventh);
        // The first PERSON 7 keeps Oslo, since the later namesake got a row of its own.
        QCOMPARE(columnOf(file.path(), "fvq_zd_City", seventh->id), QString("Oslo"));
        QCOMPARE(columnOf(file.path(), "fvq_zd_name", book.findByName("person 499")->id), QString("PERSON 499"));
    }

    void saveAllFailingPartWayChangesNothing()
    {
        TestBook file;
        file.addNamed({"ANNA", "BOB"});
        Database db(file.path().toStdString(), Database::Mode::ReadWrite);
        // The trigger aborts any insert of BAD; entry("bad") is upper-cased to BAD when saved.
        db.exec("create trigger refuse_bad before insert on zendrel when new.fvq_zd_name = 'BAD' "
                "begin select raise(abort, 'refused'); end");
        ContactBook book(db);
        QSignalSpy resets(&book, &ContactBook::reset);
        const QStringList before = file.dump();

        QVERIFY_THROWS_EXCEPTION(StoreError,
                                 book.saveAll({entry("EVE"), entry("anna", "Bergen"), entry("bad"), entry("FRED")}));
        // The whole batch is rolled back: EVE is not added, and anna's change is undone.
        QCOMPARE(file.dump(), before);
        QCOMPARE(resets.count(), 0);
        // The book goes on from the file as it is, not from what was rolled back.
        QVERIFY(!book.findByName("eve"));
        // Anna's city is still the one addNamed gave.
        QCOMPARE(book.findByName("anna")->text(Field::city), "C-ANNA");
        book.save(entry("EVE"));
        QCOMPARE(file.count(), 3);
    }

    // A batch's writes: each a transaction, all or none; a value the writer
    // left alone keeps its stored bytes; when the batch ends, the views
    // are told once, with each row before its first write and after its last.
    void aBatchWritesThroughTheBookAndIsToldOnce()
    {
        TestBook file;
        const int64_t anna = file.addNamed("ANNA"), bob = file.addNamed("BOB"), cy = file.addNamed("CY");
        // The update is run through the sqlite3 tool, so the program's own code never writes these
        // bytes.
        QVERIFY(testing::sqliteCli(file.path(), "update zendrel set fvq_zd_state = cast(x'4f736cf8' as text) "
                                                "where fvq_zd_name = 'ANNA'").ok()); // not UTF-8
        Database db(file.path().toStdString(), Database::Mode::ReadWrite);
        ContactBook book(db);
        const Contact annaWas = *book.find(anna), bobWas = *book.find(bob);
        QSignalSpy resets(&book, &ContactBook::reset), batches(&book, &ContactBook::batchSaved);
        int64_t eve = 0;
        {
            // The batch lasts until the end of the block; the reset and batchSaved signals come
            // only when it ends.
            ContactBook::Batch batch(book, ContactBook::Origin::sync);
            batch.write([&](ContactBook::Writes &w) {
                Contact changed = annaWas;
                changed[Field::city] = QStringLiteral("Bergen");
                // put returns the rowid written; remove returns the removed contact, or nothing
                // when the row is already gone.
                QCOMPARE(w.put(changed), anna);
                eve = w.put(entry("eve"));
                QCOMPARE(w.remove(bob)->text(Field::name), "BOB");
                QVERIFY(!w.remove(bob));
            });
            const QStringList written = file.dump();
            // A failing write leaves nothing of itself.
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, batch.write([&](ContactBook::Writes &w) {
                w.remove(cy);
                // The throw rolls back this write's own changes, so CY's removal does not stay.
                throw std::runtime_error("cut off");
            }));
            QCOMPARE(file.dump(), written);
            batch.write([&](ContactBook::Writes &w) {
                Contact again = *book.find(anna);
                again[Field::city] = QStringLiteral("Rome");
                w.put(again);
                // A row added and removed inside the batch shows in neither list.
                const int64_t gone = w.put(entry("ghost"));
                w.remove(gone);
            });
            QCOMPARE(resets.count(), 0);
        }
        // The non-UTF-8 bytes that no write touched are still the stored ones.
        QCOMPARE(columnOf(file.path(), "hex(fvq_zd_state)", anna), QString("4F736CF8"));
        QCOMPARE(columnOf(file.path(), "fvq_zd_City", anna), QString("Rome"));
        QCOMPARE(file.count(), 3);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(batches.count(), 1);
        const auto before = batches[0][0].value<std::vector<Contact>>();
        const auto after = batches[0][1].value<std::vector<Contact>>();
        // before has each row as it was before its first write; after has each row after its last
        // write. BOB is removed, so he is missing from after, and EVE is new, so she is missing
        // from before.
        QCOMPARE(before, (std::vector<Contact>{annaWas, bobWas}));
        QCOMPARE(after, (std::vector<Contact>{*book.find(anna), *book.find(eve)}));
        QCOMPARE(batches[0][2].value<ContactBook::Origin>(), ContactBook::Origin::sync);
        // What takes it back.
        book.replaceRows(after, before);
        QCOMPARE(*book.find(anna), annaWas);
        QCOMPARE(*book.find(bob), bobWas);
        QVERIFY(!book.find(eve));
    }

    void otherSqliteToolsReadAndWriteTheBook_data()
    {
        QTest::addColumn<bool>("programSaved");
        QTest::newRow("as the build makes it") << false;
        QTest::newRow("after the program saved") << true;
    }
    void otherSqliteToolsReadAndWriteTheBook()
    {
        QFETCH(bool, programSaved);
        QTemporaryDir dir;
        const QString path = dir.filePath("Zendrel.mdb");
        // ZENDREL_BUILT_BOOK is a path set by the build.
        QVERIFY(QFile::copy(QStringLiteral(ZENDREL_BUILT_BOOK), path));
        // Set so the copy can be written, whatever permissions it was copied with.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        int rows = 0;
        if (programSaved) {
            AppointmentsClass app(dir.path());
            QCOMPARE(app.Conopen(), 0);
            ContactBook book(app.cn().database());
            for (const char *name : {"anna", "BOB", "élodie"})
                book.save(entry(QString::fromUtf8(name)));
            rows = 3;
        }

        const testing::CliRun run = testing::sqliteCli(path,
            "insert into zendrel (fvq_zd_name, fvq_zd_City) values ('CLI ADDED', 'Oslo'), ('CLI GONE', 'Rome');"
            "update zendrel set fvq_zd_City = 'Bergen' where fvq_zd_name = 'cli added' collate nocase;"
            "delete from zendrel where fvq_zd_name = 'cli gone' collate nocase;"
            "select count(*) from zendrel;"
            "select count(*) from zendrel where fvq_zd_name = 'Anna' collate nocase;"
            "pragma integrity_check;");
        QVERIFY2(run.ok(), qPrintable(run.err));
        // For example, after the program saved: 3 rows plus CLI ADDED is 4, because CLI GONE was
        // deleted, and 'Anna' matches ANNA once.
        QCOMPARE(run.out, QStringLiteral("%1\n%2\nok\n").arg(rows + 1).arg(programSaved ? 1 : 0));

        AppointmentsClass app(dir.path());
        QCOMPARE(app.Conopen(), 0);
        ContactBook book(app.cn().database());
        const std::optional<Contact> added = book.findByName("cli added");
        QVERIFY(added);
        QCOMPARE(added->text(Field::city), "Bergen");
        // The CLI insert left workNo as Null, so the field is empty rather than holding an empty
        // text.
        QVERIFY(!(*added)[Field::workNo]); // Null, not the empty text
        QVERIFY(!book.findByName("cli gone"));
        if (programSaved)
            QVERIFY(book.findByName(QString::fromUtf8("ÉLODIE")));
        // The program's save of "Cli Added" changes the CLI's row instead of adding a twin.
        QCOMPARE(book.save(entry("Cli Added")).id, added->id);
    }

    void anOlderBookIsMadePlainWhenOpened_data()
    {
        QTest::addColumn<QString>("oldIndex"); // the older index's name
        QTest::newRow("shipped name") << "zendrel_name";
        QTest::newRow("quoted name") << "by \"name\"";
    }
    void anOlderBookIsMadePlainWhenOpened()
    {
        QFETCH(QString, oldIndex);
        // The older index sorts names by the NAMEFOLD collation.
        TestBook file("Zendrel.mdb", TestBook::Index::Older);
        file.addNamed({"ANNA", QString::fromUtf8("ÉLODIE"), "BOB", "anna"});
        if (oldIndex != "zendrel_name") {
            Database db(file.path().toStdString(), Database::Mode::ReadWrite);
            QString quoted = oldIndex;
            // Double quotes inside the name are doubled, as the SQL quoting of identifiers needs.
            quoted.replace('"', "\"\"");
            db.exec(("drop index zendrel_name; create index \"" + quoted +
                     "\" on zendrel (fvq_zd_name collate NAMEFOLD)").toUtf8().constData());
        }
        const QStringList rows = file.dump();
        QVERIFY(schemaOf(file.path()).join('\n').contains("NAMEFOLD"));
        // As it is, other tools can read rows but not count or write them.
        const testing::CliRun before = testing::sqliteCli(file.path(), "select count(*) from zendrel;");
        // The sqlite3 tool does not know NAMEFOLD, so counting through the index fails.
        QVERIFY2(!before.ok() && before.err.contains("NAMEFOLD"), qPrintable(before.out + before.err));

        AppointmentsClass app(file.folder());
        QCOMPARE(app.Conopen(), 0);
        const QStringList schema = schemaOf(file.path());
        // Once opened, the book has no NAMEFOLD left: the index is zendrel_name on nocase, and the
        // rows are unchanged.
        QVERIFY2(!schema.join('\n').contains("namefold", Qt::CaseInsensitive), qPrintable(schema.join('\n')));
        QVERIFY2(schema.join('\n').contains(QRegularExpression("INDEX zendrel_name ON zendrel \\(fvq_zd_name collate nocase\\)",
                                                               QRegularExpression::CaseInsensitiveOption)),
                 qPrintable(schema.join('\n')));
        QCOMPARE(file.dump(), rows);

        const testing::CliRun run = testing::sqliteCli(file.path(),
            "select count(*) from zendrel where fvq_zd_name = 'Anna' collate nocase;"
            "insert into zendrel (fvq_zd_name) values ('CLI ADDED');"
            "select count(*) from zendrel;"
            "pragma integrity_check;");
        QVERIFY2(run.ok(), qPrintable(run.err));
        // ANNA and anna match 'Anna' under nocase, giving 2; the four rows plus CLI ADDED make 5.
        QCOMPARE(run.out, QString("2\n5\nok\n"));

        ContactBook book(app.cn().database());
        QCOMPARE(book.findByName(QString::fromUtf8("élodie"))->text(Field::name), QString::fromUtf8("ÉLODIE"));
        QVERIFY(book.findByName("cli added"));
        // Opening it again finds nothing to do.
        QCOMPARE(app.Conopen(), 0);
        // A second Conopen leaves the schema as the first one made it.
        QCOMPARE(schemaOf(file.path()), schema);
    }

    // The name index against a model, over random adds and removes of names
    // that share keys (letter case, blanks, accents): every lookup gives the
    // rows of the name's key, in row order, however the rows were added.
    void nameIndexFollowsAddsAndRemoves()
    {
        TestBook file;
        // The index is read from a new, empty book; the test then changes it only in memory.
        NameIndex index = NameIndex::read(Database(file.path().toStdString(), Database::Mode::ReadOnly));
        QStringList names;
        for (int i = 0; i < 200; ++i)
            names << QStringLiteral("Name %1").arg(i) << QStringLiteral(" NAME %1 ").arg(i)
                  << QString::fromUtf8("élodie %1").arg(i) << QString::fromUtf8("ÉLODIE %1").arg(i);
        std::map<QString, std::set<int64_t>> model; // by key
        std::vector<std::pair<int64_t, QString>> stored;
        // A fixed seed makes the sequence of adds and removes the same on every run.
        QRandomGenerator random(7);
        int64_t next = 1;
        auto check = [&] {
            QCOMPARE(index.size(), stored.size());
            for (const QString &name : names) {
                // A key seen for the first time gets an empty set from the map, so its lookup must
                // give no rows.
                const std::set<int64_t> &rows = model[nameKey(name)];
                QCOMPARE(index.candidates(name), std::vector<int64_t>(rows.begin(), rows.end()));
            }
        };
        for (int step = 0; step < 30'000; ++step) {
            // About seven steps in ten add a row; a remove is tried only when some row is stored.
            if (stored.empty() || random.bounded(10) < 7) {
                const QString name = names[random.bounded(int(names.size()))];
                index.add(next, name);
                model[nameKey(name)].insert(next);
                stored.emplace_back(next++, name);
            } else {
                const size_t at = random.bounded(quint32(stored.size()));
                index.remove(stored[at].first, stored[at].second);
                model[nameKey(stored[at].second)].erase(stored[at].first);
                stored.erase(stored.begin() + ptrdiff_t(at));
            }
            // Checked on step 0 and then every 2,999 steps, and once more after the last of the
            // 30,000 steps.
            if (step % 2999 == 0)
                check();
        }
        check();
    }
};

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
