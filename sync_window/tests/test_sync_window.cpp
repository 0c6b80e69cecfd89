// The "Sync" window against a Radicale server the test starts.

#include "store/appointments_class.h"
#include "store/contact_book.h"
#include "sync/tests/radicale_server.h"
#include "sync_window/frm_sync.h"
#include "tests/support/test_book.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestSyncWindow : public QObject {
    Q_OBJECT
private slots:
    void findsTheAddressBookAndSyncs()
    {
        QStandardPaths::setTestModeEnabled(true);
        testing::RadicaleServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QCOMPARE(server.put("ann.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann-1\r\nFN:Ann Lee\r\nEND:VCARD\r\n"), 201);
        testing::TestBook file;
        store::AppointmentsClass app(file.folder());
        QCOMPARE(app.Conopen(), 0);
        store::ContactBook book(app.cn().database());

        frm_sync window(book);
        window.findChild<QLineEdit *>("txtServer")->setText(server.root().toString());
        window.findChild<QLineEdit *>("txtUser")->setText("alice");
        window.findChild<QLineEdit *>("txtPassword")->setText("wrong");
        QTest::mouseClick(window.findChild<QPushButton *>("cmdFind"), Qt::LeftButton);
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
};

QTEST_MAIN(TestSyncWindow)
#include "test_sync_window.moc"
