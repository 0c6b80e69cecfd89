#pragma once
// The contact list from the mouse: the right button opens the list's pop-up
// menu where it was pressed; a click below the rows keeps the selection; a
// double-click anywhere asks to load the selected row.

#include <QObject>

class QAbstractItemView;
class QMenu;

class ListMouse : public QObject {
    Q_OBJECT
public:
    ListMouse(QAbstractItemView *view, QMenu *menu);

signals:
    void doubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *view_;
};
