// A restore killed at any moment leaves the address book whole: the next
// opening finds either every old contact or every new one.
#include "store/contact_table.h"
#include "store/sqlite.h"
#include "tests/support/test_book.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>

using testing::TestBook;
using namespace store::contacts;

namespace {

// Enough large rows that a restore takes a while and spans many pages.
void fill(const TestBook &book, const QString &prefix)
{
    for (int i = 0; i < 200; ++i)
        book.add({{column::name, QStringLiteral("%1 %2").arg(prefix).arg(i)},
                  {column::addlInfo, QString(6000, QChar('a' + i % 26)) + prefix}});
}

QString integrity(const QString &path)
{
    // Through the store, which knows the name index's collation; opening for
    // writing also rolls back what a killed restore left unfinished.
    store::Database db(path.toStdString(), store::Database::Mode::ReadWrite);
    store::Statement check(db, "pragma integrity_check");
    check.step();
    return QString::fromUtf8(check.text(0).data(), qsizetype(check.text(0).size()));
}

} // namespace

class TestRestoreKill : public QObject {
    Q_OBJECT

private slots:
    void killedRestoreLeavesOldOrNewContents()
    {
        TestBook live;
        fill(live, "OLD");
        TestBook first("First.mdb");
        fill(first, "OLD");
        TestBook second("Second.mdb");
        fill(second, "NEW");
        const QStringList oldRows = live.dump();
        const QStringList newRows = second.dump();
        QCOMPARE(first.dump(), oldRows);

        int midway = 0;
        const int delaysUs[] = {0, 300, 700, 1500, 2500, 4000, 6000, 9000, 14000, 20000, 30000, 45000};
        for (int delay : delaysUs) {
            QProcess child;
            child.start(QStringLiteral(RESTORE_CHILD), {live.folder(), first.path(), second.path()});
            QVERIFY(child.waitForStarted());
            QVERIFY2(child.waitForReadyRead(10000), child.readAllStandardError().constData());
            QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
            QThread::usleep(delay);
            QVERIFY2(child.state() == QProcess::Running, child.readAllStandardError().constData());
            child.kill();
            QVERIFY(child.waitForFinished(10000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            if (QFile(live.path() + "-journal").size() > 0)
                ++midway;
            QCOMPARE(integrity(live.path()), QString("ok"));
            const QStringList rows = live.dump();
            QVERIFY2(rows == oldRows || rows == newRows, qPrintable(QStringLiteral("killed after %1 us: a mix").arg(delay)));
        }
        qInfo("%d of %zu kills fell inside a restore's write", midway, std::size(delaysUs));
    }
};

QTEST_GUILESS_MAIN(TestRestoreKill)
#include "test_restore_kill.moc"
