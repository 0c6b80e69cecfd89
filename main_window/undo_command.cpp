/*
 * Connects the Undo button and Ctrl+Z to one run method over the shared UndoSteps. It keeps the
 * button's enabled state and tool tip in line with the steps through their changed signal, and
 * turns store errors raised during an undo into messages over the window.
 */
#include "main_window/undo_command.h"

#include "main_window/book_follower.h"
#include "main_window/undo_key.h"
#include "main_window/undo_steps.h"
#include "store/contact_book.h"
#include "ui/message_boxes.h"

#include <QAbstractButton>

UndoCommand::UndoCommand(QWidget *window, QAbstractButton *button, UndoSteps &steps, store::ContactBook &book,
                         BookFollower &follower)
    : QObject(window), window_(window), steps_(steps), book_(book), follower_(follower)
{
    // A click and the key both reach run, so there is a single place that checks, refreshes and
    // undoes.
    connect(button, &QAbstractButton::clicked, this, &UndoCommand::run);
    // The UndoKey is parented to the window, which owns it. Its callback runs the same check as
    // the button, so Ctrl+Z with nothing to undo does nothing.
    new UndoKey(window, [this] { run(); });
    // Enabled state and tool tip are set only when the steps report a change. The tool tip is the
    // next step's text with the shortcut added, e.g. "Undo the addition of DORA (Ctrl+Z)".
    connect(&steps, &UndoSteps::changed, this, [this, button] {
        button->setEnabled(steps_.canUndo());
        button->setToolTip(steps_.nextText() + tr(" (Ctrl+Z)"));
    });
}

void UndoCommand::run()
{
    if (!steps_.canUndo())
        return;
    try {
        // The book is refreshed before the step is undone, so a row that another program changed
        // is seen and ends in ChangedElsewhere rather than being overwritten.
        book_.refreshIfChanged();
        steps_.undo();
    } catch (const store::ChangedElsewhere &) {
        follower_.showChangedElsewhere(tr("That step can no longer be undone; nothing was changed."));
    } catch (const store::StoreError &e) {
        ui::plain(window_, tr("Nothing was undone: %1\nThe address book is unchanged; Undo can be tried again.")
                               .arg(QString::fromStdString(e.what())));
    }
}
