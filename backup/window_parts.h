#pragma once
// What the backup and restore window and the folder picker share in how
// they are built.

#include "look.h"

#include <QString>
#include <QWidget>

#include <initializer_list>

// Puts a new control at its designed place in twips and hands it back, so a
// window's controls read as one table.
template <typename W>
W *placed(W *widget, int left, int top, int width, int height)
{
    ui::placeTwips(widget, left, top, width, height);
    return widget;
}

// A top-level window of the program: its caption, icon and font; it is
// deleted when it closes.
inline void setUpWindow(QWidget *window, const QString &caption)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(caption);
    window->setWindowIcon(ui::programIcon());
    window->setFont(ui::sansSerif());
}

// The order in which Tab visits the controls, first to last.
inline void focusOrder(std::initializer_list<QWidget *> controls)
{
    for (auto it = controls.begin(); it + 1 != controls.end(); ++it)
        QWidget::setTabOrder(*it, *(it + 1));
}
