// The main window with its Sync window against a Radicale server the test
// starts: a conflict settled field by field in the Duplicates window, and a
// sync taken back by the main window's Undo; both reach the server at the
// next sync.
#include "main_window/tests/window_fixture.h"

#include "duplicates_window/duplicates_window.h"
#include "interop/book_io.h"
#include "main_window/contact_details.h"
#include "store/contact_book.h"
#include "store/fields.h"
#include "sync/tests/radicale_server.h"
#include "sync/synchronizer.h"
#include "sync_window/frm_sync.h"
#include "ui/window_setup.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>

using store::Field;
using testing::RadicaleServer;

namespace {

QByteArray card(const QByteArray &uid, const QByteArray &name, const QByteArray &city, const QByteArray &email = {})
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nFN:" + name + "\r\nN:" + name +
           ";;;;\r\nADR;TYPE=HOME:;;1 Road;" + city + ";;;\r\n" + (email.isEmpty() ? "" : "EMAIL:" + email + "\r\n") +
           "END:VCARD\r\n";
}

const QString kNothing = QStringLiteral("Here: 0 added, 0 changed, 0 deleted. On the server: 0 added, 0 changed, "
                                        "0 deleted. Conflicts: 0.");

// The main window's Sync window, set to the server's address book.
frm_sync *openSync(WindowFixture &f, const RadicaleServer &server)
{
    {
        QSettings s = ui::settings();
        s.setValue("sync/server", server.root().toString());
        s.setValue("sync/user", RadicaleServer::user());
        s.setValue("sync/collection", server.collection().toString());
    }
    QTest::mouseClick(f.w().findChild<QPushButton *>("cmdSync"), Qt::LeftButton);
    frm_sync *sync = f.w().syncWindow();
    if (sync)
        sync->findChild<QLineEdit *>("txtPassword")->setText(RadicaleServer::password());
    return sync;
}

// "Sync now"; the result line without its time.
QString syncNow(frm_sync *sync)
{
    QTest::mouseClick(sync->findChild<QPushButton *>("cmdSyncNow"), Qt::LeftButton);
    return sync->findChild<QLabel *>("lblResult")->text().section(QStringLiteral(" ("), 0, -2);
}

// The combo box that chooses the value of `field` in the shown group.
QComboBox *keepBox(DuplicatesWindow *window, Field field)
{
    auto *table = window->findChild<QTableWidget *>("tblFields");
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->verticalHeaderItem(r)->text() == store::fieldLabel(field))
            return qobject_cast<QComboBox *>(table->cellWidget(r, 0));
    return nullptr;
}

} // namespace

class TestSyncSettle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // City and e-mail changed on both sides: the sync keeps the server's
    // version beside ours and offers to settle; the review shows that pair
    // before the other duplicates. The person takes the city from here and
    // the e-mail from the server; the next sync leaves one contact on each
    // side with those values, whether or not the server's version went up
    // to the server before it was settled.
    void aConflictSettledFieldByFieldReachesBothSides_data()
    {
        QTest::addColumn<bool>("syncedBeforeSettling");
        QTest::newRow("settled at once") << false;
        QTest::newRow("synced once more first") << true;
    }
    void aConflictSettledFieldByFieldReachesBothSides()
    {
        QFETCH(bool, syncedBeforeSettling);
        RadicaleServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QCOMPARE(server.put("ann.vcf", card("ann-1", "Ann Lee", "Leeds", "ann@example.org")), 201);
        WindowFixture f;
        f.book.addNamed(QStringList{"ABE ASH", "ABE ASH"}); // duplicates found before the pair otherwise
        QVERIFY(f.open());
        frm_sync *sync = openSync(f, server);
        QVERIFY(sync);
        auto *settle = sync->findChild<QPushButton *>("cmdSettle");
        QVERIFY(settle);
        QVERIFY(syncNow(sync).startsWith("Here: 1 added"));
        QVERIFY(settle->isHidden());

        store::Contact here = *f.w().book().findByName("Ann Lee");
        here[Field::city] = QStringLiteral("Oslo");
        here[Field::email] = QStringLiteral("ann.here@example.org");
        f.w().book().save(here);
        QVERIFY(server.put("ann.vcf", card("ann-1", "Ann Lee", "Bergen", "there@example.org")) / 100 == 2);
        const QString conflict = syncNow(sync);
        QVERIFY2(conflict.contains("Conflicts: 1.") && conflict.contains("Settle conflicts"), qPrintable(conflict));
        QVERIFY(settle->isVisible());
        QCOMPARE(f.book.count(), 4);
        if (syncedBeforeSettling) {
            syncNow(sync);
            QCOMPARE(server.cards().size(), 4);
            QVERIFY(settle->isVisible()); // until the person goes to settle
        }

        QTest::mouseClick(settle, Qt::LeftButton);
        QVERIFY(settle->isHidden());
        auto *review = f.w().findChild<DuplicatesWindow *>();
        QVERIFY(review && review->isVisible());
        QVERIFY(QTest::qWaitFor([&] { return !review->searching(); }));
        QApplication::processEvents();
        const QString status = review->findChild<QLabel *>("lblStatus")->text();
        QVERIFY2(status.startsWith("Group 1 of 2") && status.contains("a version kept by sync"), qPrintable(status));
        QComboBox *city = keepBox(review, Field::city);
        QComboBox *email = keepBox(review, Field::email);
        QVERIFY(city && email);
        QCOMPARE(city->count(), 2);
        city->setCurrentText(QStringLiteral("Oslo"));
        email->setCurrentText(QStringLiteral("there@example.org"));
        QTest::mouseClick(review->findChild<QPushButton *>("cmdMerge"), Qt::LeftButton);
        QCOMPARE(f.book.count(), 3);

        const QString settled = syncNow(sync);
        QVERIFY2(settled.endsWith("Conflicts: 0."), qPrintable(settled));
        QCOMPARE(syncNow(sync), kNothing);
        QVERIFY(!f.w().book().findByName("Ann Lee", 1));
        const store::Contact ann = *f.w().book().findByName("Ann Lee");
        QCOMPARE(ann.text(Field::city), QStringLiteral("Oslo"));
        QCOMPARE(ann.text(Field::email), QStringLiteral("there@example.org"));
        QVERIFY2(!ann.text(Field::addlInfo).contains("Kept by sync"), qPrintable(ann.text(Field::addlInfo)));
        QCOMPARE(server.cards().size(), 3);
        const QByteArray there = server.get("ann.vcf");
        QVERIFY2(there.contains(";Oslo;") && there.contains(":there@example.org\r\n") && !there.contains("Kept by sync"),
                 there.constData());
    }

    // A contact the sync brought keeps the server's card, and after a change
    // here the card it sent: the Details view shows what has no box of its
    // own (a second phone, a birthday), and the export writes it.
    void aSyncedContactShowsAndExportsItsCard()
    {
        RadicaleServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QCOMPARE(server.put("ann.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann-1\r\nFN:Ann Lee\r\nN:Lee;Ann;;;\r\n"
                                       "TEL;TYPE=CELL:555 100\r\nTEL;TYPE=WORK:555 200\r\nBDAY:1980-04-15\r\n"
                                       "ADR;TYPE=HOME:;;1 Elm St;Leeds;;;\r\nEND:VCARD\r\n"),
                 201);
        WindowFixture f;
        QVERIFY(f.open());
        frm_sync *sync = openSync(f, server);
        QVERIFY(sync);
        QVERIFY(syncNow(sync).startsWith("Here: 1 added"));
        const auto details = [&] {
            f.LV_Appoint->setCurrentIndex(f.LV_Appoint->model()->index(0, 1));
            f.w().findChild<QAction *>("mnuDetails")->trigger();
            auto *view = f.w().findChild<ContactDetails *>();
            if (!view)
                return QStringLiteral("no Details view");
            const QString text = view->findChild<QTextBrowser *>("details")->toPlainText();
            delete view;
            return text;
        };
        QTemporaryDir folder;
        const auto exported = [&] {
            interop::exportBook(f.w().book(), folder.filePath("out.vcf"), interop::ExportFormat::vcard3);
            return interop::readFile(folder.filePath("out.vcf"));
        };
        for (const QString &city : {QStringLiteral("Leeds"), QStringLiteral("Bradford")}) {
            if (city == QLatin1String("Bradford")) {
                store::Contact ann = *f.w().book().findByName("Ann Lee");
                ann[Field::city] = city;
                f.w().book().save(ann);
                QVERIFY(syncNow(sync).contains("On the server: 0 added, 1 changed"));
            }
            const QString shown = details();
            for (const QString &part : {QStringLiteral("555 100"), QStringLiteral("555 200"),
                                        QStringLiteral("1980-04-15"), city})
                QVERIFY2(shown.contains(part), qPrintable(shown));
            const QByteArray file = exported();
            for (const QByteArray &line : {QByteArray("TEL;TYPE=WORK:555 200"), QByteArray("BDAY:1980-04-15"),
                                           ";" + city.toUtf8() + ";"})
                QVERIFY2(file.contains(line), file.constData());
        }
        QCOMPARE(syncNow(sync), kNothing);
    }

    // The server changes one contact, deletes one and adds one; after the
    // sync, the main window's Undo names it and puts the book back, and the
    // next sync sends the old values to the server.
    void theWindowsUndoTakesBackASyncHereThenThere()
    {
        RadicaleServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QCOMPARE(server.put("ann.vcf", card("ann-1", "Ann", "Oslo")), 201);
        QCOMPARE(server.put("bob.vcf", card("bob-1", "Bob", "Rome")), 201);
        WindowFixture f;
        QVERIFY(f.open());
        frm_sync *sync = openSync(f, server);
        QVERIFY(sync);
        QVERIFY(syncNow(sync).startsWith("Here: 2 added"));
        const QStringList synced = f.book.dump();

        QVERIFY(server.put("ann.vcf", card("ann-1", "Ann", "Bergen")) / 100 == 2);
        QCOMPARE(server.remove("bob.vcf"), 200);
        QCOMPARE(server.put("cy.vcf", card("cy-1", "Cy", "Lima")), 201);
        const QString line = syncNow(sync);
        QVERIFY2(line.startsWith("Here: 1 added, 1 changed, 1 deleted."), qPrintable(line));
        QCOMPARE(f.LV_Appoint->model()->rowCount(), 2);

        auto *undo = f.w().findChild<QPushButton *>("cmdUndo");
        QVERIFY2(undo->toolTip().startsWith("Undo the last sync here (3 contact") &&
                     undo->toolTip().contains("the next sync sends the old values to the server"),
                 qPrintable(undo->toolTip()));
        QTest::mouseClick(undo, Qt::LeftButton);
        QCOMPARE(f.book.dump(), synced);
        // What "zendrel sync --undo" takes back is the same sync: nothing now.
        try {
            carddav::undoLastSync(f.w().book());
            QFAIL("the sync was taken back twice");
        } catch (const carddav::SyncError &e) {
            QVERIFY2(e.text().contains("taken back already"), qPrintable(e.text()));
        }
        QStringList listed;
        for (int r = 0; r < f.LV_Appoint->model()->rowCount(); ++r)
            listed << f.LV_Appoint->model()->index(r, 1).data().toString();
        listed.sort();
        QCOMPARE(listed, (QStringList{"ANN", "BOB"}));

        const QString back = syncNow(sync);
        QVERIFY2(back.contains("On the server: 1 added, 1 changed, 1 deleted."), qPrintable(back));
        const QStringList cards = server.cards();
        QCOMPARE(cards.size(), 2);
        QVERIFY(!cards.contains("cy.vcf"));
        QVERIFY(server.get("ann.vcf").contains(";Oslo;"));
        QCOMPARE(syncNow(sync), kNothing);
    }
};

QTEST_MAIN(TestSyncSettle)
#include "test_sync_settle.moc"
