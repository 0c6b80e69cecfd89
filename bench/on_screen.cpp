/*
 * Waits on the event loop until the window is exposed and synced, then exits at once.
 */
#include "bench/on_screen.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

namespace bench {

void endOnceOnScreen(QWidget &window)
{
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QGuiApplication::sync();
    // _Exit skips destructors and atexit handlers, so the process ends right after its window is
    // on the screen.
    std::_Exit(0);
}

} // namespace bench
