#pragma once
// The contact list from the keyboard: Delete asks to delete the selected
// row; the Menu key and Shift+F10 open the list's pop-up menu at it; Home
// and End go to the first and the last row.

#include <QObject>

class QAbstractItemView;
class QMenu;

class ListKeys : public QObject {
    Q_OBJECT
public:
    ListKeys(QAbstractItemView *view, QMenu *menu);

signals:
    void deletePressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openMenu();

    QAbstractItemView *view_;
    QMenu *menu_;
};
