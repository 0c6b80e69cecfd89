#pragma once
// How every top-level window of the program is set up, beyond the pieces
// of look.h.

#include "ui/look.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QKeySequence>
#include <QSettings>
#include <QShortcut>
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

// Names a control by the label beside it, as a screen reader announces it.
// A list or table takes no name from the label it is the buddy of.
inline void labelFor(QLabel *label, QWidget *control)
{
    label->setBuddy(control);
    if (qobject_cast<QAbstractItemView *>(control))
        control->setAccessibleName(label->text().remove(u'&'));
}

// Escape closes the window as its close button does.
inline void closeOnEscape(QWidget *window)
{
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), window), &QShortcut::activated, window,
                     &QWidget::close);
}

// Gives a command whose caption marks no access key a key of its own, told
// in its tool tip.
inline void giveKey(QAbstractButton *command, const QKeySequence &key)
{
    command->setShortcut(key);
    command->setToolTip(QStringLiteral("%1 (%2)").arg(command->text().remove(u'&'),
                                                     key.toString(QKeySequence::NativeText)));
}

// What the user chose, kept between runs.
inline QSettings settings() { return QSettings(QStringLiteral("Zendrel"), QStringLiteral("Zendrel")); }

} // namespace ui
