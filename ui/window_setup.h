#pragma once
// How every top-level window of the program is set up, beyond the pieces
// of look.h.

#include "ui/look.h"

#include <QString>
#include <QWidget>

namespace ui {

// A top-level window of the program: its caption, icon and font; it is
// deleted when it closes.
inline void setUpWindow(QWidget *window, const QString &caption)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(caption);
    window->setWindowIcon(ui::programIcon());
    window->setFont(ui::sansSerif());
}

} // namespace ui
