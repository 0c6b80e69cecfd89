// Started by the benchmark as a process of its own: an empty Qt window that
// does nothing, linked with Qt Widgets alone, the measure of Zendrel's start
// to its window. Ends once the window is on the screen, or with --stay stays
// open until it is killed, as the program does.

#include "bench/on_screen.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget empty;
    empty.show();
    if (app.arguments().contains(QStringLiteral("--stay")))
        return app.exec();
    bench::endOnceOnScreen(empty);
}
