#pragma once
// Undo in the main window: its button and Ctrl+Z put back the last step; the
// button can be pressed only while there is one, and its tool tip names it.
// A step that another program's change has overtaken is told and dropped;
// any other failure leaves the book unchanged and the step to try again.

#include <QCoreApplication>
#include <QObject>

class BookFollower;
class QAbstractButton;
class QWidget;
class UndoSteps;
namespace store { class ContactBook; }

class UndoCommand : public QObject {
    // Its texts are the main window's, translated with them.
    Q_DECLARE_TR_FUNCTIONS(frm_appointment)
public:
    // Over the book of `window`, whose Undo button is `button`; tells over the window.
    UndoCommand(QWidget *window, QAbstractButton *button, UndoSteps &steps, store::ContactBook &book,
                BookFollower &follower);

    void run();

private:
    QWidget *window_;
    UndoSteps &steps_;
    store::ContactBook &book_;
    BookFollower &follower_;
};
