#pragma once
// Ctrl+Z in a window: a text box with typing of its own to undo undoes
// that, as ever; anywhere else it runs the window's undo.

#include <QObject>

#include <functional>

class QWidget;

class UndoKey : public QObject {
    Q_OBJECT
public:
    UndoKey(QWidget *window, std::function<void()> undo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> undo_;
};
