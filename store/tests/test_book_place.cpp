// Where the address book lives: beside a portable program, or, for an
// installed one, in the user's data folder (a temporary XDG_DATA_HOME here),
// copied from the installed template at the first start.

#include "store/appointments_class.h"
#include "store/contact_book.h"
#include "tests/support/test_book.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace store;

namespace {

QByteArray hashOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A program's folder `bin/` in a temporary folder, with what an installation
// puts beside it when asked for.
class ProgramFolder {
public:
    ProgramFolder(bool bookBeside, bool templateInstalled)
    {
        QDir().mkpath(bin());
        if (bookBeside)
            QFile::copy(QStringLiteral(ZENDREL_BUILT_BOOK), bin() + QStringLiteral("/Zendrel.mdb"));
        if (templateInstalled) {
            QDir().mkpath(QFileInfo(installedTemplate(bin())).path());
            QFile::copy(QStringLiteral(ZENDREL_BUILT_BOOK), installedTemplate(bin()));
            // Installed for everyone, changed by no one.
            QFile::setPermissions(installedTemplate(bin()), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }
    ~ProgramFolder() { makeWritable(true); }
    QString bin() const { return root_.filePath(QStringLiteral("bin")); }
    void makeWritable(bool writable) const
    {
        QFile::setPermissions(bin(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther |
                                         (writable ? QFile::WriteOwner : QFile::Permissions()));
    }

private:
    QTemporaryDir root_;
};

QString dataFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

// Opens the book and saves a contact in it.
void saveIn(AppointmentsClass &app, const QString &name)
{
    QCOMPARE(app.Conopen(), 0);
    Contact c;
    c[Field::name] = name;
    ContactBook(app.cn().database()).save(c);
}

} // namespace

class TestBookPlace : public QObject {
    Q_OBJECT
    QTemporaryDir dataHome_;

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Zendrel"));
        qputenv("XDG_DATA_HOME", dataHome_.path().toUtf8());
        QCOMPARE(dataFolder(), dataHome_.filePath(QStringLiteral("Zendrel")));
    }
    void cleanup() { QDir(dataFolder()).removeRecursively(); }

    void theBookIsWhereTheProgramCanKeepIt_data()
    {
        QTest::addColumn<bool>("bookBeside");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("templateInstalled");
        QTest::addColumn<bool>("besideTheProgram"); // else in the user's data folder
        QTest::newRow("portable folder") << true << true << false << true;
        QTest::newRow("portable folder without its book") << false << true << false << true;
        QTest::newRow("read-only folder with its book") << true << false << false << true;
        QTest::newRow("installed") << false << false << true << false;
        // Root, or an installation into a folder of one's own.
        QTest::newRow("installed, folder writable") << false << true << true << false;
        QTest::newRow("read-only folder, nothing installed") << false << false << false << false;
    }
    // Where a book is found, it opens, a Save works where its folder can be
    // written (SQLite keeps its journal beside the book) and the template
    // stays empty; where none is, the start-up fails and names the file it
    // looked for, and nothing is created.
    void theBookIsWhereTheProgramCanKeepIt()
    {
        QFETCH(bool, bookBeside);
        QFETCH(bool, writable);
        QFETCH(bool, templateInstalled);
        QFETCH(bool, besideTheProgram);
        const ProgramFolder program(bookBeside, templateInstalled);
        program.makeWritable(writable);
        if (!writable && !bookBeside && !templateInstalled && QFileInfo(program.bin()).isWritable())
            QSKIP("permissions do not bind root");
        const QByteArray templateBefore = hashOf(installedTemplate(program.bin()));

        AppointmentsClass app(program.bin());
        const QString folder = besideTheProgram ? program.bin() : dataFolder();
        QCOMPARE(app.bookFolder(), folder);
        QCOMPARE(app.databasePath(), folder + QStringLiteral("/Zendrel.mdb"));
        if (!bookBeside && !templateInstalled) {
            QCOMPARE(app.Conopen(), AppointmentsClass::kGeneralFailure);
            QVERIFY(!QFile::exists(app.databasePath()));
            return;
        }
        if (!QFileInfo(folder).isWritable()) {
            QCOMPARE(app.Conopen(), 0);
            return;
        }
        saveIn(app, QStringLiteral("ANNA"));
        QCOMPARE(testing::dumpFile(app.databasePath()).size(), 1);
        QCOMPARE(hashOf(installedTemplate(program.bin())), templateBefore);
        if (templateInstalled)
            QVERIFY(QFile::permissions(app.databasePath()) & QFile::WriteOwner);
    }

    void laterStartsKeepTheUsersBook()
    {
        const ProgramFolder program(false, true);
        AppointmentsClass first(program.bin());
        saveIn(first, QStringLiteral("ANNA"));
        AppointmentsClass second(program.bin());
        saveIn(second, QStringLiteral("BOB"));
        QCOMPARE(testing::dumpFile(second.databasePath()).size(), 2);
    }

    // A data folder that cannot be made: the start-up fails, names the
    // file and says why.
    void aCopyThatCannotBeMadeFailsTheStart()
    {
        const ProgramFolder program(false, true);
        QTemporaryDir other;
        QFile blocker(other.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("XDG_DATA_HOME", blocker.fileName().toUtf8());
        AppointmentsClass app(program.bin());
        qputenv("XDG_DATA_HOME", dataHome_.path().toUtf8());
        QCOMPARE(app.databasePath(), blocker.fileName() + QStringLiteral("/Zendrel/Zendrel.mdb"));
        QCOMPARE(app.Conopen(), AppointmentsClass::kGeneralFailure);
        QCOMPARE(app.lastErrorText(), QStringLiteral("The folder could not be made."));
    }
};

QTEST_GUILESS_MAIN(TestBookPlace)
#include "test_book_place.moc"
