// The main window's way into sync: one Sync window with one timer, the sync
// at start without opening it, Exit closing it with the other windows over
// the book, and its whole result line.

#include "exchange/exchange_window.h"
#include "sync_window/frm_sync.h"
#include "ui/window_setup.h"
#include "window_fixture.h"

#include <QtTest>

namespace {

QPushButton *syncButton(frm_appointment &w) { return w.findChild<QPushButton *>(QStringLiteral("cmdSync")); }

// A server that refuses every connection: a sync fails at once.
void chooseSyncAtStart()
{
    QSettings s = ui::settings();
    s.setValue("sync/server", "http://127.0.0.1:1/");
    s.setValue("sync/user", "alice");
    s.setValue("sync/collection", "http://127.0.0.1:1/alice/contacts/");
    s.setValue("sync/every", true);
}

} // namespace

class TestSyncEntry : public QObject {
    Q_OBJECT
private slots:
    void oneSyncWindowRaisedWhenOpenAndKeptWhenClosed()
    {
        WindowFixture f;
        QVERIFY(f.open());
        QVERIFY(!f.w().syncWindow());
        QTest::mouseClick(syncButton(f.w()), Qt::LeftButton);
        frm_sync *first = f.w().syncWindow();
        QVERIFY(first && first->isVisible());
        QTest::mouseClick(syncButton(f.w()), Qt::LeftButton);
        QCOMPARE(f.w().findChildren<frm_sync *>().size(), 1);
        // Closed, it hides with its timer; the button shows it again.
        first->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.w().syncWindow(), first);
        QVERIFY(!first->isVisible());
        QTest::mouseClick(syncButton(f.w()), Qt::LeftButton);
        QCOMPARE(f.w().syncWindow(), first);
        QVERIFY(first->isVisible());
    }

    void syncAtStartRunsWithoutTheWindowWhenChosen_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("chosen") << true;
        QTest::newRow("not chosen") << false;
    }
    void syncAtStartRunsWithoutTheWindowWhenChosen()
    {
        QFETCH(bool, chosen);
        WindowFixture f;
        if (chosen)
            chooseSyncAtStart();
        QVERIFY(f.open());
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        if (!chosen) {
            QCoreApplication::processEvents();
            QVERIFY(!f.w().syncWindow());
            return;
        }
        QTRY_VERIFY(f.w().syncWindow());
        auto *result = f.w().syncWindow()->findChild<QLabel *>("lblResult");
        QTRY_VERIFY(!result->text().isEmpty()); // it tried, and the server refused
        QVERIFY(!f.w().syncWindow()->isVisible());
        // Opening it shows that same window.
        frm_sync *atStart = f.w().syncWindow();
        QTest::mouseClick(syncButton(f.w()), Qt::LeftButton);
        QCOMPARE(f.w().syncWindow(), atStart);
        QVERIFY(atStart->isVisible());
    }

    void exitClosesTheSyncExchangeAndDuplicatesWindows()
    {
        WindowFixture f;
        QVERIFY(f.open());
        QTest::mouseClick(syncButton(f.w()), Qt::LeftButton);
        QTest::mouseClick(f.w().findChild<QPushButton *>("cmdExport"), Qt::LeftButton);
        QVERIFY(f.w().exchangeWindow()->isVisible());
        f.w().findChild<QAction *>("mnuDuplicates")->trigger();
        QTest::mouseClick(f.Command1, Qt::LeftButton);
        QVERIFY(!f.w().isVisible());
        QVERIFY(!f.w().syncWindow());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.w().exchangeWindow());
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->windowTitle()));
    }

    // However narrow the window, the result line shows whole, with the time
    // it was reached, so that a sync repeated with the same result is seen.
    void theResultLineShowsWholeWithItsTime()
    {
        WindowFixture f;
        chooseSyncAtStart();
        ui::settings().setValue("sync/every", false);
        QVERIFY(f.open());
        QTest::mouseClick(syncButton(f.w()), Qt::LeftButton);
        frm_sync *sync = f.w().syncWindow();
        QVERIFY(QTest::qWaitForWindowExposed(sync));
        auto *result = sync->findChild<QLabel *>("lblResult");
        QTest::mouseClick(sync->findChild<QPushButton *>("cmdSyncNow"), Qt::LeftButton);
        QVERIFY2(result->text().contains(QRegularExpression(R"(\(\d\d:\d\d:\d\d\)$)")), qPrintable(result->text()));
        QVERIFY(result->text().size() > 60);
        QTRY_VERIFY(result->height() >= result->heightForWidth(result->width()));
        QVERIFY(result->geometry().bottom() < sync->height());
    }
};

QTEST_MAIN(TestSyncEntry)
#include "test_sync_entry.moc"
