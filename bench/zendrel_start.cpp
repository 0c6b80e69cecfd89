// Started by the benchmark as a process of its own: shows Zendrel's window
// over the address book in the folder given (an empty window without one),
// as the program does, and ends as soon as the window is on the screen.
//
//   zendrel_start [FOLDER]

#include "main_window/frm_appointment.h"

#include <QApplication>
#include <QLocale>
#include <QWidget>

#include <cstdlib>

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (argc < 2) {
        QWidget empty;
        empty.show();
        QApplication::processEvents();
        std::_Exit(0);
    }
    frm_appointment w(QString::fromLocal8Bit(argv[1]));
    if (!w.load())
        std::_Exit(1);
    w.showLoaded();
    QApplication::processEvents();
    // Not torn down: the figure is the start to the window.
    std::_Exit(0);
}
