#pragma once
// Work that need not come before a window is seen waits until it is drawn:
// the window's first expose paints it, and the work runs on a zero timer after.

#include <QObject>

#include <functional>

class QWidget;

class AfterFirstPaint : public QObject {
public:
    // Runs `job` once, after the first paint of `window`, which is being shown.
    AfterFirstPaint(QWidget *window, std::function<void()> job);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> job_;
};
