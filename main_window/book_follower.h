#pragma once
// The main window's views following the contact book: a saved or removed
// row is shown in place, a reset (import, restore, another program's
// change) refills the list and the name choices, and damage found in the
// book brings the offer to save what can still be read.

#include <QCoreApplication>
#include <QObject>
#include <QString>

#include <cstdint>

class ContactListModel;
class EntryPanel;
class NameChoices;
class QTableView;
class QWidget;
namespace store { class ContactBook; }

class BookFollower : public QObject {
    // Its texts are the main window's, translated with them.
    Q_DECLARE_TR_FUNCTIONS(frm_appointment)
public:
    // Works for `window`, over its list, name choices and entry panel; tells over it.
    BookFollower(QWidget *window, QTableView &view, ContactListModel &list, NameChoices &names, EntryPanel &panel);

    // Follows `book`, stored at `bookPath`, from now on.
    void follow(store::ContactBook &book, const QString &bookPath);

    // Fills the list from the book; what cannot be read is told.
    void fill();
    // Offers the names of the list's last fill and puts "Add New" in the box.
    void offerNames();
    // Selects the first row added since the fill and keeps it in sight.
    void selectFirstAdded();
    // The book changed on the disk since the list was read: shows it as
    // stored, and tells so with `what` became of the command.
    void showChangedElsewhere(const QString &what);
    // The date was changed.
    void dateChanged();
    // Back in the window: shows what another program or copy changed meanwhile.
    void refreshOnReturn();

private:
    void refill();
    void showRowChange(int64_t rowid);
    // Offers to save what can still be read of a damaged book.
    void offerRescue(const QString &reason);

    QWidget *window_;
    QTableView &view_;
    ContactListModel &list_;
    NameChoices &names_;
    EntryPanel &panel_;
    store::ContactBook *book_ = nullptr;
    QString bookPath_;
};
