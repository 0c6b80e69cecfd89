#include "main_window/list_keys.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

ListKeys::ListKeys(QAbstractItemView *view, QMenu *menu) : QObject(view), view_(view), menu_(menu)
{
    view->installEventFilter(this);
}

bool ListKeys::eventFilter(QObject *, QEvent *event)
{
    // The menu is opened by the key itself; the context menu event that
    // some platforms add for the Menu key would open it twice.
    if (event->type() == QEvent::ContextMenu)
        return static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard;
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Delete && modifiers == Qt::NoModifier) {
        emit deletePressed();
        return true;
    }
    if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) && !(modifiers & Qt::ControlModifier)) {
        // The first or the last row, as in any list; a table would only go
        // to the row's first or last column.
        const QAbstractItemModel *model = view_->model();
        const int row = key->key() == Qt::Key_Home ? 0 : model->rowCount() - 1;
        if (row >= 0)
            view_->setCurrentIndex(model->index(row, std::max(view_->currentIndex().column(), 0)));
        return true;
    }
    if ((key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
        (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        openMenu();
        return true;
    }
    return false;
}

void ListKeys::openMenu()
{
    const QModelIndex current = view_->currentIndex();
    const QRect rect = current.isValid() ? view_->visualRect(current) : QRect();
    const QPoint at = rect.isValid() ? rect.center() : QPoint(0, 0);
    menu_->popup(view_->viewport()->mapToGlobal(at));
}
