#pragma once
// The commands on one stored contact: loading it into the entry panel, by
// its name or as the list's selected row, and deleting the selected row
// after asking. A selected row is used only while the book still holds it as
// the list shows it; what went wrong is told and the book kept as it is.

#include "store/contact.h"

#include <QCoreApplication>

#include <exception>
#include <optional>

class BookFollower;
class ContactListModel;
class EntryPanel;
class QTableView;
class UndoSteps;
namespace store { class ContactBook; }

class ContactCommands {
    // Its texts are the main window's, translated with them.
    Q_DECLARE_TR_FUNCTIONS(frm_appointment)
public:
    // Over the main window's list `view` of `list`, its panel and its book; tells over
    // the window, and gives every delete to `undo`.
    ContactCommands(QTableView &view, ContactListModel &list, EntryPanel &panel, BookFollower &follower,
                    store::ContactBook &book, UndoSteps &undo);

    void loadNamed(const QString &name);
    void loadSelected();
    void deleteSelected();

private:
    // The selected row as the list shows it; nothing when none is selected.
    std::optional<store::Contact> selectedShown() const;
    void tellNotRead(const std::exception &e);

    QTableView &view_;
    ContactListModel &list_;
    EntryPanel &panel_;
    BookFollower &follower_;
    store::ContactBook &book_;
    UndoSteps &undo_;
};
