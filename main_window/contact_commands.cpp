/*
 * Carries out the commands on one stored contact for the main window. Loading the selected row
 * first reads the book's current copy and compares it with the shown one through store::holds.
 * Deleting relies on remove throwing ChangedElsewhere. Either way, a contact changed or removed
 * elsewhere makes BookFollower refresh the list and tell the user instead. Store errors are caught
 * and shown in each command.
 */
#include "main_window/contact_commands.h"

#include "main_window/book_follower.h"
#include "main_window/contact_list_model.h"
#include "main_window/entry_panel.h"
#include "main_window/undo_steps.h"
#include "store/contact_book.h"
#include "ui/message_boxes.h"

#include <QRegularExpression>
#include <QTableView>

ContactCommands::ContactCommands(QTableView &view, ContactListModel &list, EntryPanel &panel,
                                 BookFollower &follower, store::ContactBook &book, UndoSteps &undo)
    : view_(view), list_(list), panel_(panel), follower_(follower), book_(book), undo_(undo)
{
}

void ContactCommands::loadNamed(const QString &name)
{
    try {
        // A name the book does not find loads nothing, and nothing is told.
        if (auto contact = book_.findByName(name))
            panel_.load(*contact);
    } catch (const store::StoreError &e) {
        tellNotRead(e);
    }
}

void ContactCommands::loadSelected()
{
    const std::optional<store::Contact> shown = selectedShown();
    if (!shown)
        return;
    try {
        const std::optional<store::Contact> now = book_.find(shown->id);
        // A contact deleted, or edited so it no longer matches the shown row, is not loaded; the
        // follower refreshes the list and explains.
        if (!now || !store::holds(*now, *shown))
            return follower_.showChangedElsewhere(tr("Nothing was loaded."));
        panel_.load(*now);
        book_.refreshIfChanged();
    } catch (const store::StoreError &e) {
        tellNotRead(e);
    }
}

void ContactCommands::deleteSelected()
{
    if (list_.rowCount() == 0)
        return; // nothing to delete, and the focus stays where it is
    const std::optional<store::Contact> shown = selectedShown();
    // The question names the contact by name and city, dropping blank ones through the \S filter:
    // name "Ann" with no city asks "Delete this entry?" then "Ann".
    if (shown && ui::confirm(view_.window(), tr("Delete this entry?") + u'\n' +
                                                 QStringList{shown->text(store::Field::name),
                                                             shown->text(store::Field::city)}
                                                     .filter(QRegularExpression(QStringLiteral("\\S")))
                                                     .join(QStringLiteral(", ")))) {
        try {
            // The kept card is read before the remove, while the contact is still stored, and
            // given to undo with what remove returns.
            const std::optional<QByteArray> card = book_.keptCard(shown->id);
            undo_.deleted(book_.remove(*shown), card);
            panel_.clear();
            book_.refreshIfChanged();
        } catch (const store::ChangedElsewhere &) {
            follower_.showChangedElsewhere(tr("Nothing was deleted."));
        } catch (const store::StoreError &e) {
            ui::plain(view_.window(), tr("The contact was not deleted: %1").arg(QString::fromStdString(e.what())));
        }
    }
    // The focus goes back to the name box whether the delete was confirmed, cancelled or failed.
    panel_.focusName();
}

std::optional<store::Contact> ContactCommands::selectedShown() const
{
    const QModelIndexList rows = view_.selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    // Only the first selected row is used.
    return list_.shown(rows.first().row());
}

void ContactCommands::tellNotRead(const std::exception &e)
{
    ui::plain(view_.window(), tr("The contact could not be read: %1").arg(QString::fromStdString(e.what())));
}
