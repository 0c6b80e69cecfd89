#pragma once
// What Save does with the panel's entry: a typed name that is stored
// already asks whether to change that contact, add a second one or go back;
// the loaded contact is saved over the row it came from, and over what
// another program made of it only when the person says so.

#include "store/contact.h"

#include <QCoreApplication>

#include <optional>

class QWidget;
class UndoSteps;
namespace store { class ContactBook; }

class SaveDecision {
    // Its texts are the main window's, translated with them.
    Q_DECLARE_TR_FUNCTIONS(frm_appointment)
public:
    // Asks and tells over `parent`; every step saved goes to `undo`.
    SaveDecision(QWidget *parent, store::ContactBook &book, UndoSteps &undo);

    // Saves `entry`, `loaded` being the contact the panel loaded. False when
    // nothing was saved and the panel keeps what was typed.
    bool save(const store::Contact &entry, const std::optional<store::Contact> &loaded);

private:
    enum class Answer { change, addSecond, goBack };
    // A Save of the loaded contact's name, or of a new name, asks nothing.
    Answer askOverwrite(const store::Contact &entry, const std::optional<store::Contact> &loaded);

    QWidget *parent_;
    store::ContactBook &book_;
    UndoSteps &undo_;
};
