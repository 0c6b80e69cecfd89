#include "access/access_file.h"
#include "command_line/command_line.h"
#include "main_window/frm_appointment.h"
#include "ui/translations.h"

#include <QApplication>
#include <QFile>

#include <cstring>

int main(int argc, char **argv)
{
    // An Access file read for the window or a command, in a process of its
    // own; it needs no application and none of its options.
    if (argc > 1 && !std::strcmp(argv[1], jet::kReadCommand)) {
        QStringList arguments;
        for (int i = 2; i < argc; ++i)
            arguments << QFile::decodeName(argv[i]);
        return jet::runReadAccessChild(arguments);
    }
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
    // A file given, as the desktop passes a vCard file opened with Zendrel: its import.
    if (const QString file = app.arguments().value(1); !file.isEmpty() && !file.startsWith(u'-'))
        window.openImport(file);
    return app.exec();
}
