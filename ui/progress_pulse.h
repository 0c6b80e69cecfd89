#pragma once
// A short progress-bar animation that says a command has finished: a fixed
// number of timer ticks, then the bar hides again. It measures nothing.

#include <QObject>

#include <optional>

class QProgressBar;
class QTimer;

namespace ui {

class ProgressPulse : public QObject {
    Q_OBJECT
public:
    // The timer runs from the start, so the first pulse after a window loads
    // runs hidden and stops by itself.
    ProgressPulse(QProgressBar *bar, QTimer *timer, QObject *parent = nullptr);

    // Hides the bar and sets the tick interval and the bar's maximum; leaves
    // the timer running.
    void prepare(int intervalMs, int maximum);
    // Shows the bar and runs the timer; a running pulse goes on as it was.
    void start();
    // One step: the bar shows the counter; at the maximum the pulse ends.
    void tick();

    std::optional<int> counter() const { return counter_; }

private:
    QProgressBar *bar_;
    QTimer *timer_;
    std::optional<int> counter_;
};

} // namespace ui
