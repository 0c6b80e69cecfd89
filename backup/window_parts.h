#pragma once
// What the backup and restore window and the folder picker share in how
// they are built, beyond the pieces of look.h.

#include "look.h"

#include <QString>
#include <QWidget>

// A top-level window of the program: its caption, icon and font; it is
// deleted when it closes.
inline void setUpWindow(QWidget *window, const QString &caption)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(caption);
    window->setWindowIcon(ui::programIcon());
    window->setFont(ui::sansSerif());
}
