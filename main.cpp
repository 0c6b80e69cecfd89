#include "main_window/frm_appointment.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Zendrel"));

    frm_appointment window(QCoreApplication::applicationDirPath());
    if (!window.load())
        return 0;
    window.showLoaded();
    return app.exec();
}
