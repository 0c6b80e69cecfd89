// The "Sync" window against a Radicale server the test starts.

#include "store/appointments_class.h"
#include "store/contact_book.h"
#include "sync/tests/radicale_server.h"
#include "sync_window/frm_sync.h"
#include "ui/message_boxes.h"
#include "ui/window_setup.h"
#include "tests/support/test_book.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

QByteArray card(const QByteArray &uid, const QByteArray &name)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nFN:" + name + "\r\nEND:VCARD\r\n";
}

// Types the server, the user and the password, and finds the address books.
void findAddressBooks(frm_sync &window, const QUrl &server, const QString &password)
{
    window.findChild<QLineEdit *>("txtServer")->setText(server.toString());
    window.findChild<QLineEdit *>("txtUser")->setText("alice");
    window.findChild<QLineEdit *>("txtPassword")->setText(password);
    QTest::mouseClick(window.findChild<QPushButton *>("cmdFind"), Qt::LeftButton);
}

// A minute of the timer in the test; a sync on a busy machine may take longer.
constexpr std::chrono::milliseconds kMinute(200);
constexpr int kSyncWaitMs = 60000;

} // namespace

class TestSyncWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void findsTheAddressBookAndSyncs()
    {
        testing::RadicaleServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QCOMPARE(server.put("ann.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann-1\r\nFN:Ann Lee\r\nEND:VCARD\r\n"), 201);
        testing::TestBook file;
        store::AppointmentsClass app(file.folder());
        QCOMPARE(app.Conopen(), 0);
        store::ContactBook book(app.cn().database());

        frm_sync window(book);
        findAddressBooks(window, server.root(), "wrong");
        QVERIFY2(window.findChild<QLabel *>("lblResult")->text().contains("refused the user name or password"),
                 qPrintable(window.findChild<QLabel *>("lblResult")->text()));

        window.findChild<QLineEdit *>("txtPassword")->setText("secret");
        QTest::mouseClick(window.findChild<QPushButton *>("cmdFind"), Qt::LeftButton);
        QCOMPARE(window.findChild<QComboBox *>("cboBooks")->currentText(), QStringLiteral("Contacts"));
        QTest::mouseClick(window.findChild<QPushButton *>("cmdSyncNow"), Qt::LeftButton);
        const QString line = window.findChild<QLabel *>("lblResult")->text();
        QVERIFY2(line.startsWith("Here: 1 added"), qPrintable(line));
        QVERIFY(book.findByName("Ann Lee"));
    }

    // An address typed with a user name and password is remembered without them.
    void theSettingsKeepNoPasswordTypedInTheAddress()
    {
        testing::TestBook file;
        store::AppointmentsClass app(file.folder());
        QCOMPARE(app.Conopen(), 0);
        store::ContactBook book(app.cn().database());
        {
            frm_sync window(book);
            window.findChild<QLineEdit *>("txtServer")->setText("http://ann:s3cr3t@127.0.0.1:9/dav/");
            window.findChild<QCheckBox *>("chkEvery")->toggle(); // the settings are kept at once
        }
        frm_sync again(book);
        QCOMPARE(again.findChild<QLineEdit *>("txtServer")->text(), QStringLiteral("http://127.0.0.1:9/dav/"));
        QFile kept(ui::settings().fileName());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(!kept.readAll().contains("s3cr3t"));
    }

    // The window remembers the server and the address book; "Sync at start
    // and every N minutes" syncs when the window opens and then on its
    // timer, until it is unticked.
    void syncsAtStartAndEveryNMinutesUntilUnticked()
    {
        testing::RadicaleServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QCOMPARE(server.put("ann.vcf", card("ann-1", "Ann Lee")), 201);
        testing::TestBook file;
        store::AppointmentsClass app(file.folder());
        QCOMPARE(app.Conopen(), 0);
        store::ContactBook book(app.cn().database());
        QSettings settings("Zendrel", "Zendrel");
        settings.clear();
        settings.setValue("sync/server", server.root().toString());
        settings.setValue("sync/user", "alice");
        settings.setValue("sync/collection", server.collection().toString());
        settings.setValue("sync/minutes", 2);
        settings.sync();

        {
            frm_sync unticked(book, nullptr, kMinute);
            unticked.findChild<QLineEdit *>("txtPassword")->setText("secret");
            QTest::qWait(int(5 * 2 * kMinute.count()));
            QVERIFY(unticked.findChild<QLabel *>("lblResult")->text().isEmpty());
            QVERIFY(!book.findByName("Ann Lee"));
        }

        settings.setValue("sync/every", true);
        settings.sync();
        frm_sync window(book, nullptr, kMinute);
        // As if kept in the secret store: typed before the window's first sync.
        window.findChild<QLineEdit *>("txtPassword")->setText("secret");
        auto *result = window.findChild<QLabel *>("lblResult");
        QTRY_VERIFY_WITH_TIMEOUT(result->text().startsWith("Here: 1 added"), kSyncWaitMs);
        QVERIFY(book.findByName("Ann Lee"));

        QCOMPARE(server.put("bob.vcf", card("bob-1", "Bob Ray")), 201);
        QTRY_VERIFY_WITH_TIMEOUT(book.findByName("Bob Ray").has_value(), kSyncWaitMs);

        window.findChild<QCheckBox *>("chkEvery")->click();
        QVERIFY(!QSettings("Zendrel", "Zendrel").value("sync/every").toBool());
        QCOMPARE(server.put("cy.vcf", card("cy-1", "Cy Young")), 201);
        QTest::qWait(int(5 * 2 * kMinute.count()));
        QVERIFY(!book.findByName("Cy Young"));
    }
    // A sync that would delete much of the book asks first, naming the counts.
    void aBigChangeAsksBeforeItWrites()
    {
        testing::RadicaleServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        testing::TestBook file;
        QStringList names;
        for (int i = 0; i < 12; ++i)
            names << QStringLiteral("PERSON %1").arg(i);
        file.addNamed(names);
        store::AppointmentsClass app(file.folder());
        QCOMPARE(app.Conopen(), 0);
        store::ContactBook book(app.cn().database());
        frm_sync window(book);
        findAddressBooks(window, server.root(), "secret");
        auto *result = window.findChild<QLabel *>("lblResult");
        QTest::mouseClick(window.findChild<QPushButton *>("cmdSyncNow"), Qt::LeftButton);
        QVERIFY2(result->text().contains("On the server: 12 added"), qPrintable(result->text()));
        for (const QString &name : server.cards())
            QCOMPARE(server.remove(name), 200);

        QStringList asked;
        QMessageBox::StandardButton answer = QMessageBox::No;
        ui::setBoxAnswerer([&](const ui::BoxRequest &request) {
            asked << request.text;
            return answer;
        });
        QTest::mouseClick(window.findChild<QPushButton *>("cmdSyncNow"), Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.front().contains("would delete 12 and overwrite 0 of the 12 contacts here"),
                 qPrintable(asked.front()));
        QCOMPARE(book.all().size(), size_t(12));

        answer = QMessageBox::Yes;
        QTest::mouseClick(window.findChild<QPushButton *>("cmdSyncNow"), Qt::LeftButton);
        ui::setBoxAnswerer(nullptr);
        QVERIFY2(result->text().startsWith("Here: 0 added, 0 changed, 12 deleted"), qPrintable(result->text()));
        QVERIFY(book.all().empty());
    }
};

QTEST_MAIN(TestSyncWindow)
#include "test_sync_window.moc"
