/*
 * Steps a progress bar through one counted run on a shared timer: the constructor wires the timer
 * to tick, prepare sets the interval and maximum, and start shows the bar.
 */
#include "ui/progress_pulse.h"

#include <QProgressBar>
#include <QTimer>

namespace ui {

ProgressPulse::ProgressPulse(QProgressBar *bar, QTimer *timer, QObject *parent)
    : QObject(parent), bar_(bar), timer_(timer)
{
    connect(timer_, &QTimer::timeout, this, &ProgressPulse::tick);
}

void ProgressPulse::prepare(int intervalMs, int maximum)
{
    bar_->setVisible(false);
    timer_->setInterval(intervalMs);
    bar_->setMaximum(maximum);
}

void ProgressPulse::start()
{
    bar_->setVisible(true);
    bar_->setEnabled(true);
    if (!timer_->isActive())
        timer_->start();
}

void ProgressPulse::tick()
{
    if (!counter_)
        counter_ = 1;
    bar_->setValue(*counter_);
    // With maximum 10, ticks show 1 to 10 and the tenth ends the pulse, so the next tick starts
    // again at 1.
    if (bar_->maximum() == *counter_) {
        timer_->stop();
        bar_->setVisible(false);
        counter_ = 1;
        bar_->setValue(bar_->minimum());
    } else {
        ++*counter_;
    }
}

} // namespace ui
