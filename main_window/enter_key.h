#pragma once
// Enter in the main window: anywhere but on a button it presses Save, which
// takes it as a person's "done"; in the search box it goes to what was found,
// the list's first shown row; Ctrl+Enter in a text of many lines starts a new line.

#include <QObject>

class QAbstractButton;
class QAbstractItemView;
class QWidget;

class EnterKey : public QObject {
public:
    // Watches every control of `window` that takes the focus.
    EnterKey(QWidget *window, QAbstractButton *save, QWidget *search, QAbstractItemView *list);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractButton *save_;
    QWidget *search_;
    QAbstractItemView *list_;
};
