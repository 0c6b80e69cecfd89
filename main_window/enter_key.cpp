/*
 * Filters key presses on the window's focusable controls. Return or Enter on any non-button
 * control clicks Save. In the search control, it moves the focus to the list and its first row.
 * With Ctrl held in a plain text edit, it inserts a line break.
 */
#include "main_window/enter_key.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

EnterKey::EnterKey(QWidget *window, QAbstractButton *save, QWidget *search, QAbstractItemView *list)
    : QObject(window), save_(save), search_(search), list_(list)
{
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->focusPolicy() != Qt::NoFocus && w->window() == window)
            w->installEventFilter(this);
}

bool EnterKey::eventFilter(QObject *watched, QEvent *event)
{
    // Buttons keep their own Enter, and returning false lets every other event through.
    if (event->type() != QEvent::KeyPress || qobject_cast<QPushButton *>(watched))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (watched == search_) {
        list_->setFocus(Qt::OtherFocusReason);
        if (list_->model()->rowCount() > 0)
            list_->setCurrentIndex(list_->model()->index(0, 0));
        return true;
    }
    if (auto *text = qobject_cast<QPlainTextEdit *>(watched); text && (key->modifiers() & Qt::ControlModifier)) {
        text->insertPlainText(QStringLiteral("\n"));
        return true;
    }
    save_->click();
    return true;
}
