// zendrel --help and zendrel --version print and end; they open no window
// and no address book.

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
};

QTEST_GUILESS_MAIN(TestHelpAndVersion)
#include "test_help_and_version.moc"
