// Started by the benchmark as a process of its own: shows Zendrel's window
// over the address book in the folder given, as the program does, and ends
// once the window is on the screen.
//
//   zendrel_start FOLDER

#include "bench/on_screen.h"
#include "main_window/frm_appointment.h"
#include "ui/translations.h"

#include <QApplication>
#include <QLocale>

#include <cstdlib>

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 2)
        return 2;
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Zendrel"));
    app.setDesktopFileName(QStringLiteral("example.zendrel.Zendrel"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ui::installTranslations(); // looked for as the program looks, and found none in English
    frm_appointment w(QString::fromLocal8Bit(argv[1]));
    if (!w.load())
        return 1;
    w.showLoaded();
    bench::endOnceOnScreen(w);
}
