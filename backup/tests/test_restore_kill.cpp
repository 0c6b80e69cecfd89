// A Save, a Delete, a backup or a restore killed at any moment leaves every
// file whole: the next opening finds either the old contents or the new,
// never a mix, and a backup's target is the old file or the complete copy.
#include "store/contact_table.h"
#include "store/database_copy.h"
#include "store/sqlite.h"
#include "tests/support/test_book.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using testing::TestBook;
using namespace store::contacts;

namespace {

// Kills per operation; ZENDREL_KILLS asks for more in a longer run.
int killCount()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("ZENDREL_KILLS", &ok);
    return ok && asked > 0 ? asked : 20;
}

// Enough large rows that a write takes a while and spans many pages.
void fill(const TestBook &book, const QString &prefix, int rows = 200)
{
    std::vector<testing::Fields> all;
    for (int i = 0; i < rows; ++i)
        all.push_back({{column::name, QStringLiteral("%1 %2").arg(prefix).arg(i, 3, 10, QChar('0'))},
                       {column::addlInfo, QString(6000, QChar('a' + i % 26)) + prefix}});
    book.addMany(all);
}

// The contacts the save child writes over, each field of round 0.
void fillSaved(const TestBook &book)
{
    std::vector<testing::Fields> all;
    for (int i = 0; i < 20; ++i) {
        testing::Fields row{{column::name, QStringLiteral("P%1").arg(i)}, {column::updated, "2024-03-05"}};
        for (size_t f = 1; f + 1 < kColumns.size(); ++f)
            row[QString::fromLatin1(kColumns[f].data(), qsizetype(kColumns[f].size()))] =
                QStringLiteral("G0:") + QString(3000, QChar('a' + int(f)));
        all.push_back(row);
    }
    book.addMany(all);
}

QString integrity(const QString &path)
{
    // Through the store, which knows the name index's collation; opening for
    // writing also rolls back what a killed write left unfinished.
    store::Database db(path.toStdString(), store::Database::Mode::ReadWrite);
    store::Statement check(db, "pragma integrity_check");
    check.step();
    return QString::fromUtf8(check.text(0).data(), qsizetype(check.text(0).size()));
}

// Whether each row's fields after the name come from one Save.
bool everyRowWhole(const QStringList &rows)
{
    for (const QString &row : rows) {
        const QStringList cells = row.split('|');
        const QString round = cells[1].section(':', 0, 0);
        for (int c = 2; c + 1 < cells.size(); ++c)
            if (cells[c].section(':', 0, 0) != round)
                return false;
    }
    return true;
}

QStringList leftovers(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(QStringLiteral("Zendrel.mdb"));
    return names;
}

} // namespace

class TestRestoreKill : public QObject {
    Q_OBJECT

private slots:
    void killedOperationLeavesWholeFiles_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char *operation : {"save", "delete", "backup", "restore"})
            QTest::newRow(operation) << operation;
    }
    void killedOperationLeavesWholeFiles()
    {
        QFETCH(QString, operation);
        TestBook pristine; // the live book as each round finds it
        TestBook first("First.mdb");
        TestBook second("Second.mdb");
        if (operation == "save") {
            fillSaved(pristine);
        } else {
            fill(pristine, "OLD", operation == "delete" ? 400 : 200);
            fill(first, "OLD");
            fill(second, "NEW");
        }
        const QStringList oldRows = pristine.dump(), newRows = second.dump();
        QTemporaryDir work;
        const QString live = work.filePath("Zendrel.mdb");
        QVERIFY(QDir(work.path()).mkdir("out"));
        const QString target = work.filePath("out/Zendrel.mdb");
        QVERIFY(QFile::copy(first.path(), target));

        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        const int kills = killCount();
        int midway = 0;
        for (int round = 0; round < kills; ++round) {
            QFile::remove(live);
            QFile::remove(live + "-journal");
            QVERIFY(QFile::copy(pristine.path(), live));
            QStringList args{operation, work.path()};
            if (operation == "restore")
                args << first.path() << second.path();
            else if (operation == "backup")
                args = QStringList{operation, first.path(), second.path(), target};

            // Killed some time within the first 50 ms of its work.
            const int delayUs = int(random.bounded(50'000));
            const QString when = QStringLiteral("seed %1, round %2, killed after %3 us").arg(seed).arg(round).arg(delayUs);
            QProcess child;
            child.start(QStringLiteral(KILL_CHILD), args);
            QVERIFY(child.waitForStarted());
            QVERIFY2(child.waitForReadyRead(20000), child.readAllStandardError().constData());
            QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
            QThread::usleep(delayUs);
            QVERIFY2(child.state() == QProcess::Running, child.readAllStandardError().constData());
            child.kill();
            QVERIFY(child.waitForFinished(10000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            if (QFile(live + "-journal").size() > 0 || !leftovers(work.filePath("out")).isEmpty())
                ++midway;
            if (operation == "backup") {
                // The target is the older backup or a complete new one; a
                // partial file left beside it goes with the next backup.
                QCOMPARE(integrity(target), QString("ok"));
                const QStringList rows = testing::dumpFile(target);
                QVERIFY2(rows == oldRows || rows == newRows, qPrintable(when + ": a mix"));
                QVERIFY2(leftovers(work.filePath("out")).size() <= 1, qPrintable(leftovers(work.filePath("out")).join(' ')));
                continue;
            }
            QCOMPARE(integrity(live), QString("ok"));
            const QStringList rows = testing::dumpFile(live);
            if (operation == "restore")
                QVERIFY2(rows == oldRows || rows == newRows, qPrintable(when + ": a mix"));
            else if (operation == "save")
                QVERIFY2(rows.size() == oldRows.size() && everyRowWhole(rows), qPrintable(when + ": a mixed row"));
            else
                QVERIFY2(rows == oldRows.mid(oldRows.size() - rows.size()), qPrintable(when + ": not a run of deletes"));
        }
        if (operation == "backup") {
            const store::Database db(second.path().toStdString(), store::Database::Mode::ReadWrite);
            store::backupDatabase(db, target);
            QCOMPARE(leftovers(work.filePath("out")), QStringList());
            QCOMPARE(testing::dumpFile(target), newRows);
        }
        qInfo("%s: %d kills, %d inside a write, every file whole (seed %u)", qPrintable(operation), kills, midway, seed);
    }
};

QTEST_GUILESS_MAIN(TestRestoreKill)
#include "test_restore_kill.moc"
