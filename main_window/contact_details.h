#pragma once
// The Details view: what a contact's kept card holds beyond the boxes,
// read-only, every text selectable; Escape closes it. Opened from the
// list's pop-up menu, or by Ctrl+I in the list, for the selected contact.

#include <QDialog>

#include <optional>

class BookFollower;
class ContactListModel;
class QMenu;
class QTableView;
namespace store { class ContactBook; }

class ContactDetails : public QDialog {
    Q_OBJECT
public:
    // `card` is the contact's kept card, nothing for a contact without one.
    ContactDetails(const QString &name, const std::optional<QByteArray> &card, QWidget *parent);
};

// The list's Details entry and its key.
class DetailsCommand : public QObject {
    Q_OBJECT
public:
    DetailsCommand(QTableView &view, const ContactListModel &list, store::ContactBook &book, BookFollower &follower,
                   QMenu &menu);

private:
    void open();

    QTableView &view_;
    const ContactListModel &list_;
    store::ContactBook &book_;
    BookFollower &follower_;
};
