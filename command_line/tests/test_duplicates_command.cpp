// zendrel duplicates, run as the real program over a book in a temporary
// folder: the groups it prints, and the pairs said to be two people left out.

#include "duplicates/not_same.h"
#include "store/contact_table.h"
#include "tests/support/test_book.h"

#include <QProcess>
#include <QtTest>

namespace {

// Outcome of one run. The defaults, exit code -1 and empty text, are what a run that did not end
// normally comes back as.
struct Run {
    int exitCode = -1;
    QString out, err;
};

// Runs the built program at ZENDREL and waits up to 60 seconds. A timeout or a crash returns a
// default Run, so the exit code comparison fails instead of the test hanging.
Run zendrel(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(ZENDREL), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    // Both streams are read only after the process has ended, and each is decoded as UTF-8.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestDuplicatesCommand : public QObject {
    Q_OBJECT
private slots:
    void printsEachGroupWithWhyAndLeavesOutPairsSaidToBeTwo()
    {
        namespace column = store::contacts::column;
        testing::TestBook book;
        // The ids come back in the order the rows are given, so ids[0] to ids[4] are the five rows
        // as written.
        const std::vector<int64_t> ids = book.addMany({
            {{column::name, "Dr. José Álvarez"}, {column::mobile, "+34 612 345 678"}},
            {{column::name, "John Smith"}, {column::homeNo, "555 010 4000"}},
            {{column::name, "ALVAREZ, JOSE"}, {column::email, "jose@example.com"}},
            {{column::name, "John Smith"}, {column::homeNo, "555 010 5000"}},
            {{column::name, "Kim Berg"}, {column::mobile, "0034 612-345-678"}},
        });
        Run run = zendrel({"duplicates", "--book", book.path()});
        QCOMPARE(run.exitCode, 0);
        // The placeholders follow the printed order, not the order of adding. The sure group holds
        // rows 0, 2 and 4, and rows 0 and 4 hold one mobile number written in two forms. Rows 1
        // and 3 share only a name, with different home numbers, so they form the less sure group.
        // That gives %1..%5 = ids 0, 2, 4, 1, 3.
        QCOMPARE(run.out, QStringLiteral("Sure: the same name, the same telephone number\n"
                                         "  %1  Dr. José Álvarez, +34 612 345 678\n"
                                         "  %2  ALVAREZ, JOSE, jose@example.com\n"
                                         "  %3  Kim Berg, 0034 612-345-678\n"
                                         "\n"
                                         "Less sure: the same name\n"
                                         "  %4  John Smith, 555 010 4000\n"
                                         "  %5  John Smith, 555 010 5000\n"
                                         "\n"
                                         "2 group(s) of contacts that may be one person.\n")
                              .arg(ids[0]).arg(ids[2]).arg(ids[4]).arg(ids[1]).arg(ids[3]));

        {
            // The database lives in its own block, so it is destroyed before the program opens the
            // same file again.
            store::Database db(book.path().toStdString(), store::Database::Mode::ReadWrite);
            // Marks the two John Smith rows as two people. The next run must then leave that group
            // out and count one group.
            duplicates::keepNotSame(db, {ids[1], ids[3]});
        }
        run = zendrel({"duplicates", "--book", book.path()});
        QVERIFY2(!run.out.contains("John Smith") && run.out.endsWith("1 group(s) of contacts that may be one person.\n"),
                 qPrintable(run.out));

        // A positional argument after the command is a usage error: exit code 2, with the usage
        // line on the standard error.
        run = zendrel({"duplicates", "extra", "--book", book.path()});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains("usage: zendrel duplicates [--book PATH]"));
    }
};

QTEST_MAIN(TestDuplicatesCommand)
#include "test_duplicates_command.moc"
