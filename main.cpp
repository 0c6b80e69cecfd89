#include "command_line/command_line.h"
#include "main_window/frm_appointment.h"
#include "ui/translations.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // A command shows no window, so it needs no display either.
    const bool command = command_line::isCommand(argc, argv);
    if (command && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Zendrel"));
    // Its desktop entry, for the icon and name the desktop shows.
    app.setDesktopFileName(QStringLiteral("example.zendrel.Zendrel"));
    if (command)
        return command_line::run(app.arguments());

    ui::installTranslations();

    // The book is beside the program or in the user's data folder (store::bookPlace).
    frm_appointment window(QCoreApplication::applicationDirPath());
    if (!window.load())
        return 0;
    window.showLoaded();
    return app.exec();
}
