// The progress pulse, driven tick by tick.
#include "ui/progress_pulse.h"

#include <QProgressBar>
#include <QTest>
#include <QTimer>

class TestProgressPulse : public QObject {
    Q_OBJECT

    struct Instance {
        // The window is declared first, so the bar and timer have their parent before the pulse is
        // built, and the pulse is destroyed before the window deletes them.
        QWidget window;
        QProgressBar *bar = new QProgressBar(&window);
        QTimer *timer = new QTimer(&window);
        ui::ProgressPulse pulse{bar, timer};
        explicit Instance(int maximum)
        {
            timer->setInterval(360);
            timer->start(); // running from creation, as designed
            // Shown because isVisible stays false for a bar inside a hidden window, which would
            // mask what start does.
            window.show();
            // prepare replaces the 360 ms interval with 100 but leaves the timer running, which
            // the first test checks.
            pulse.prepare(100, maximum);
        }
    };

private slots:
    void firstPulseAfterLoadingRunsHidden()
    {
        Instance i(10);
        QVERIFY(!i.bar->isVisible());
        QVERIFY(i.timer->isActive());
        QCOMPARE(i.timer->interval(), 100);
        QVERIFY(!i.pulse.counter().has_value());
        for (int t = 0; t < 10; ++t) {
            i.pulse.tick();
            QVERIFY(!i.bar->isVisible());
        }
        // The tenth tick reaches the maximum of 10, so it stops the timer and resets the counter
        // to 1.
        QVERIFY(!i.timer->isActive());
        QCOMPARE(i.pulse.counter(), 1);
    }

    void aPulseShowsTheBarForItsTicksAndEndsAtRest_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::newRow("main window") << 10;
        QTest::newRow("backup window") << 100;
    }
    void aPulseShowsTheBarForItsTicksAndEndsAtRest()
    {
        QFETCH(int, maximum);
        Instance i(maximum);
        for (int t = 0; t < maximum; ++t)
            i.pulse.tick(); // the hidden first pulse
        i.pulse.start();
        QVERIFY(i.bar->isVisible());
        // The hidden pulse ended by setting the value to the bar's minimum, 0.
        QCOMPARE(i.bar->value(), 0);
        for (int t = 1; t < maximum; ++t) {
            i.pulse.tick();
            QVERIFY(i.bar->isVisible());
            QCOMPARE(i.bar->value(), t);
        }
        i.pulse.tick();
        QVERIFY(!i.bar->isVisible());
        QCOMPARE(i.bar->value(), 0);
        QCOMPARE(i.pulse.counter(), 1);
        QVERIFY(!i.timer->isActive());
    }

    void aStartDuringAPulseDoesNotLengthenIt()
    {
        Instance i(10);
        i.pulse.start();
        for (int t = 0; t < 4; ++t)
            i.pulse.tick();
        // After four ticks the counter is 5; this start finds the timer active and changes
        // nothing.
        i.pulse.start();
        QCOMPARE(i.bar->value(), 4);
        for (int t = 0; t < 5; ++t)
            i.pulse.tick();
        QVERIFY(i.bar->isVisible());
        i.pulse.tick(); // the tenth tick since the first start
        QVERIFY(!i.bar->isVisible());
        QVERIFY(!i.timer->isActive());
    }

    void aStartInsideTheHiddenFirstPulseShowsItsRest()
    {
        Instance i(10);
        for (int t = 0; t < 6; ++t)
            i.pulse.tick();
        // Six hidden ticks leave the value at 6, and the remaining four show 7 to 10.
        i.pulse.start();
        QVERIFY(i.bar->isVisible());
        QCOMPARE(i.bar->value(), 6);
        for (int t = 0; t < 4; ++t)
            i.pulse.tick();
        QVERIFY(!i.bar->isVisible());
    }
};

QTEST_MAIN(TestProgressPulse)
#include "test_progress_pulse.moc"
