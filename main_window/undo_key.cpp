#include "main_window/undo_key.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>

UndoKey::UndoKey(QWidget *window, std::function<void()> undo) : QObject(window), undo_(std::move(undo))
{
    connect(new QShortcut(QKeySequence::Undo, window), &QShortcut::activated, this, [this] { undo_(); });
    // A combo box or a date box hands the key to its own line editor
    // without event filters seeing it: they are watched themselves.
    for (QWidget *box : window->findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(box) || qobject_cast<QPlainTextEdit *>(box) || box->findChild<QLineEdit *>())
            box->installEventFilter(this);
}

bool UndoKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Undo))
        return false;
    bool ownUndo = false;
    if (auto *text = qobject_cast<QPlainTextEdit *>(watched))
        ownUndo = text->document()->isUndoAvailable();
    else if (auto *line = qobject_cast<QLineEdit *>(watched))
        ownUndo = line->isUndoAvailable();
    else if (auto *inner = watched->findChild<QLineEdit *>())
        ownUndo = inner->isUndoAvailable();
    if (ownUndo)
        return false;
    event->ignore(); // the box does not take the key: the window's shortcut does
    return true;
}
