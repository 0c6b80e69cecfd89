// zendrel --help and zendrel --version print and end; they open no window
// and no address book. What the first argument makes a command, and what
// the window takes as a file to import.

#include "command_line/command_line.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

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
        QTest::newRow("version") << "--version" << QStringList{"zendrel " ZENDREL_VERSION "\n"};
    }
    void printAndEndWithoutAWindow()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, printed);
        // A window would find its book in this data folder, and stay open.
        QTemporaryDir data;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", data.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(ZENDREL, {option});
        const bool ended = process.waitForFinished(30000);
        if (!ended)
            process.kill();
        QVERIFY2(ended, "the program did not end");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        for (const QString &text : printed)
            QVERIFY2(out.contains(text), qPrintable(out));
        QVERIFY(QDir(data.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    }

    void commandsAndFilesToImport_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("command");
        QTest::newRow("nothing") << QString() << false;
        QTest::newRow("a command") << "export" << true;
        QTest::newRow("help") << "--help" << true;
        QTest::newRow("version") << "--version" << true;
        QTest::newRow("a file") << QString(__FILE__) << false;
        QTest::newRow("a mistyped command") << "exprot" << true;
        QTest::newRow("an option of Qt's") << "-style" << false;
    }
    void commandsAndFilesToImport()
    {
        QFETCH(QString, first);
        QFETCH(bool, command);
        QByteArray program("zendrel"), argument = first.toLocal8Bit();
        char *argv[] = {program.data(), argument.data(), nullptr};
        QCOMPARE(command_line::isCommand(first.isNull() ? 1 : 2, argv), command);
    }
};

QTEST_GUILESS_MAIN(TestHelpAndVersion)
#include "test_help_and_version.moc"
