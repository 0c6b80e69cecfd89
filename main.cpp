#include "command_line/command_line.h"
#include "main_window/frm_appointment.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // A command shows no window, so it needs no display either.
    const bool command = command_line::isCommand(argc, argv);
    if (command && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Zendrel"));
    if (command)
        return command_line::run(app.arguments());

    frm_appointment window(QCoreApplication::applicationDirPath());
    if (!window.load())
        return 0;
    window.showLoaded();
    return app.exec();
}
