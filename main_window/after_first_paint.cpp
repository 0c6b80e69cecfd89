/*
 * Runs a job once after the window's first exposed Expose event, from a zero timer, then deletes
 * itself.
 */
#include "main_window/after_first_paint.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>

AfterFirstPaint::AfterFirstPaint(QWidget *window, std::function<void()> job) : QObject(window), job_(std::move(job))
{
    window->windowHandle()->installEventFilter(this);
}

bool AfterFirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
        // Removing the filter at once keeps a later expose from queuing the job a second time.
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            job_();
            deleteLater();
        });
    }
    return false;
}
