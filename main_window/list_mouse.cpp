/*
 * Filters mouse events on the list's viewport. The right-button menu comes from the view's
 * customContextMenuRequested signal, so the view must use Qt::CustomContextMenu. A left
 * double-click is turned into the doubleClicked signal.
 */
#include "main_window/list_mouse.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QMouseEvent>

ListMouse::ListMouse(QAbstractItemView *view, QMenu *menu) : QObject(view), view_(view)
{
    connect(view, &QWidget::customContextMenuRequested, this,
            [view, menu](const QPoint &pos) { menu->popup(view->viewport()->mapToGlobal(pos)); });
    view->viewport()->installEventFilter(this);
}

bool ListMouse::eventFilter(QObject *, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // A press on a row goes on to the view. A press on empty space is swallowed, so the selection
    // stays.
    if (type == QEvent::MouseButtonPress)
        return !view_->indexAt(mouse->position().toPoint()).isValid();
    if (mouse->button() != Qt::LeftButton)
        return false;
    // Swallowing the event keeps the view's own double-click handling from running.
    emit doubleClicked();
    return true;
}
