/*
 * Keeps the main window's list, name choices and entry panel in step with the contact book it
 * follows. follow must come before fill, dateChanged, showChangedElsewhere or a book signal, since
 * those use book_ directly; only refreshOnReturn checks it. A saved or removed row is read alone
 * and patched into a complete list. A reset refills everything but keeps the panel's name text.
 * Damage found is answered with the offer to rescue the readable contacts, after the current
 * command's message.
 */
#include "main_window/book_follower.h"

#include "main_window/contact_list_model.h"
#include "main_window/entry_panel.h"
#include "main_window/name_choices.h"
#include "reading/contact_listing.h"
#include "store/contact_book.h"
#include "ui/message_boxes.h"

#include <QDateTime>
#include <QDir>
#include <QTableView>

#include <string>

namespace {
QString errorText(const std::exception &e) { return QString::fromStdString(e.what()); }
} // namespace

BookFollower::BookFollower(QWidget *window, QTableView &view, ContactListModel &list, NameChoices &names,
                           EntryPanel &panel)
    : QObject(window), window_(window), view_(view), list_(list), names_(names), panel_(panel)
{
    // Whenever the list is narrowed, the first added row is selected again and scrolled into
    // sight.
    connect(&list_, &ContactListModel::narrowed, this, &BookFollower::selectFirstAdded);
}

void BookFollower::follow(store::ContactBook &book, const QString &bookPath)
{
    book_ = &book;
    bookPath_ = bookPath;
    names_.follow(book);
    // Both a save and a remove go through showRowChange, which reads the row again and decides by
    // what it finds whether to update it or drop it.
    connect(&book, &store::ContactBook::saved, this, [this](qint64 id) { showRowChange(id); });
    connect(&book, &store::ContactBook::removed, this, [this](qint64 id) { showRowChange(id); });
    connect(&book, &store::ContactBook::reset, this, &BookFollower::refill);
    // Told after the message of the command that met the damage.
    connect(&book, &store::ContactBook::damageFound, this, &BookFollower::offerRescue, Qt::QueuedConnection);
}

void BookFollower::fill()
{
    store::ContactListing rows;
    QString error; // empty when every row was read
    // A read that fails part way leaves the rows read so far; the list is then marked incomplete.
    try {
        rows.readAll(*book_);
    } catch (const store::StoreError &e) {
        error = errorText(e); // the rows read before it stay
    }
    // The second argument says whether the list is complete; showRowChange refills an incomplete
    // list rather than patching it.
    list_.fill(std::move(rows), error.isEmpty());
    names_.fill(list_); // the choices hold the list's entries
    selectFirstAdded();
    // The error is told after the list and selection are set, so the partial list is already shown
    // behind the message.
    if (!error.isEmpty())
        ui::plain(window_, error);
}

void BookFollower::offerNames()
{
    names_.fill(list_);
    panel_.setNameText(EntryPanel::tr(EntryPanel::kAddNew));
}

void BookFollower::refill()
{
    // The panel keeps what it holds; only the views follow the store.
    const QString name = panel_.nameText();
    // fill and offerNames both touch the name box, which offerNames sets to "Add New", so the name
    // saved above is put back last.
    fill();
    offerNames();
    panel_.setNameText(name);
}

void BookFollower::dateChanged()
{
    // The list does not depend on the date: a list that holds the whole
    // table only goes back to its first row, as a fill would leave it.
    if (book_->refreshIfChanged())
        return;
    if (list_.complete())
        selectFirstAdded();
    else
        fill();
}

void BookFollower::refreshOnReturn()
{
    // Before follow has given a book there is nothing to refresh.
    if (!book_)
        return;
    try {
        book_->refreshIfChanged();
    } catch (const store::StoreError &) {
        // The next command that reads the book says what is wrong.
    }
}

void BookFollower::selectFirstAdded()
{
    const int row = list_.firstAddedRow();
    // A negative row means no row was added since the fill; the selection is left as it is.
    if (row < 0)
        return;
    view_.setCurrentIndex(list_.index(row, 0));
    view_.scrollTo(list_.index(row, 0));
}

void BookFollower::showChangedElsewhere(const QString &what)
{
    // The list is refilled even when the refresh reports no change, so it matches the stored book
    // before the message explains it.
    if (!book_->refreshIfChanged())
        fill();
    ui::plain(window_, tr("This contact was changed or deleted by another program since the list showed it; the list "
                          "now shows the address book as it is stored. %1")
                           .arg(what));
}

void BookFollower::showRowChange(int64_t rowid)
{
    // An incomplete list is filled whole, because a single patched row would leave the rows it
    // never read missing.
    if (!list_.complete()) {
        fill();
        return;
    }
    try {
        std::string cells[store::ContactListing::kReadCells];
        // readOne fills the cells and answers false when the row no longer exists: a found row is
        // inserted or replaced, a missing one is taken out.
        if (store::ContactListing::readOne(*book_, rowid, cells))
            list_.upsert(rowid, cells);
        else
            list_.remove(rowid);
    } catch (const store::StoreError &) {
        fill(); // the full fill reports what is wrong
        return;
    }
    selectFirstAdded();
}

void BookFollower::offerRescue(const QString &reason)
{
    const QString path = QDir::toNativeSeparators(bookPath_);
    // The damaged file's new name is the book path with ".damaged-" and the local time as
    // yyyyMMdd-HHmmss appended, so rescues in different seconds keep separate copies.
    const QString keepAs =
        bookPath_ + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Declining leaves the damaged book and its file as they are.
    if (!ui::confirm(window_, tr("The address book %1 is damaged: %2\nZendrel writes nothing more to it, so nothing "
                                 "more is lost.\n\nSave the contacts that can still be read as the address book? The "
                                 "damaged file is kept as %3.\nNo: keep it as it is; you can restore a backup with "
                                 "Backup/Restore.")
                                  .arg(path, reason, QDir::toNativeSeparators(keepAs))))
        return;
    try {
        const store::Rescued rescued = book_->rescue(keepAs);
        // The sentence about skipped parts is added only when gaps is non-zero; the counts choose
        // the singular or plural form through %n.
        ui::information(window_, tr("%n contact(s) could be read and are the address book now.", nullptr,
                                    int(rescued.contacts)) +
                                     (rescued.gaps ? tr(" %n damaged part(s) of the file were skipped.", nullptr,
                                                        int(rescued.gaps))
                                                   : QString()) +
                                     tr(" The damaged file is kept as %1.").arg(QDir::toNativeSeparators(keepAs)));
    } catch (const store::StoreError &e) {
        ui::plain(window_,
                  tr("The contacts could not be saved: %1\nThe address book was not changed.").arg(errorText(e)));
    }
}
