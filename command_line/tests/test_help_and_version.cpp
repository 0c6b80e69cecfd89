// zendrel --help and zendrel --version print and end; they open no window
// and no address book. What the first argument makes a command, and what
// the window takes as a file to import.

#include "command_line/command_line.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    // ended stays false when the program had to be killed.
    bool ended = false; // of itself, within the time
    int exitCode = -1;
    QString out, err;
};

// The program run with a data folder of its own, where a window would find
// its book (and stay open).
Run zendrel(const QStringList &arguments, const QString &data)
{
    // The data folder is replaced for each run, so a book made or copied by the program would show
    // up in that folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", data);
    // The offscreen platform lets a window that was started by mistake run without a display. It
    // then stays open until the 30 second wait ends.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(ZENDREL, arguments);
    // On a timeout the process is killed and waited for before returning, so no program is left
    // running past the row.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {true, process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestHelpAndVersion : public QObject {
    Q_OBJECT
private slots:
    void printAndEndWithoutAWindow_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("help") << "--help"
                              << QStringList{"Usage:", "zendrel --version", "zendrel print --pdf FILE",
                                             "zendrel import FILE...", "zendrel export", "zendrel sync"};
        // The version row expects the whole line, up to its line end.
        QTest::newRow("version") << "--version" << QStringList{"zendrel " ZENDREL_VERSION "\n"};
    }
    void printAndEndWithoutAWindow()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, printed);
        QTemporaryDir data;
        const Run run = zendrel({option}, data.path());
        QVERIFY2(run.ended, "the program did not end");
        QCOMPARE(run.exitCode, 0);
        for (const QString &text : printed)
            QVERIFY2(run.out.contains(text), qPrintable(run.out));
        // The data folder must still be empty, so no address book was copied or made.
        QVERIFY(QDir(data.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    }

    // Arguments a command cannot use: the reason, then that command's usage
    // line, exit code 2, and no address book opened or made.
    void usageErrorsSayWhyAndShowTheUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        QTest::newRow("print without --pdf")
            << QStringList{"print"}
            << "zendrel print writes the report to the PDF file given with --pdf.\n"
               "usage: zendrel print --pdf FILE [--book PATH]\n";
        QTest::newRow("import without files")
            << QStringList{"import"}
            << "zendrel import reads the vCard, CSV and Access files given.\n"
               "usage: zendrel import FILE... [--book PATH] [--on-existing skip|update|add] [--table NAME]\n";
        QTest::newRow("export with an unknown option")
            << QStringList{"export", "out.vcf", "--colour"}
            << "Unknown option 'colour'.\nusage: zendrel export FILE.vcf|FILE.csv [--book PATH] [--vcard 3.0|4.0]\n";
        QTest::newRow("sync with a server and no user")
            << QStringList{"sync", "--server", "http://127.0.0.1:1/"}
            << "--server and --user go together.\n"
               "usage: zendrel sync [--book PATH] [--server URL --user NAME] [--allow-big-changes] [--undo]\n";
        QTest::newRow("duplicates with a file")
            << QStringList{"duplicates", "contacts.vcf"}
            << "zendrel duplicates takes no files.\nusage: zendrel duplicates [--book PATH]\n";
    }
    void usageErrorsSayWhyAndShowTheUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        QTemporaryDir data;
        const Run run = zendrel(arguments, data.path());
        QVERIFY(run.ended);
        QCOMPARE(run.exitCode, 2);
        // The reason and the usage, after any warnings of Qt's.
        QVERIFY2(run.err.endsWith(said) && !run.err.chopped(said.size()).contains("zendrel"), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        QVERIFY(QDir(data.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    }

    void commandsAndFilesToImport_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("command");
        // A null first argument gives argc 1, so only the program name is passed.
        QTest::newRow("nothing") << QString() << false;
        QTest::newRow("a command") << "export" << true;
        QTest::newRow("help") << "--help" << true;
        QTest::newRow("version") << "--version" << true;
        // The path of an existing file is not a command; it is left for the window as a file to
        // import.
        QTest::newRow("a file") << QString(__FILE__) << false;
        // A word that names no command still counts as a command, so it is not handed to the
        // window as a file.
        QTest::newRow("a mistyped command") << "exprot" << true;
        // An option that begins with one dash, of Qt's, is not a command.
        QTest::newRow("an option of Qt's") << "-style" << false;
    }
    void commandsAndFilesToImport()
    {
        QFETCH(QString, first);
        QFETCH(bool, command);
        QByteArray program("zendrel"), argument = first.toLocal8Bit();
        // argv ends with a null pointer, and argc is 1 or 2, so the null row counts only the
        // program name.
        char *argv[] = {program.data(), argument.data(), nullptr};
        QCOMPARE(command_line::isCommand(first.isNull() ? 1 : 2, argv), command);
    }
};

QTEST_GUILESS_MAIN(TestHelpAndVersion)
#include "test_help_and_version.moc"
