/*
 * Makes each companion window on first use and brings it forward on every later request. The
 * windows are held by QPointer, so one destroyed elsewhere reads as null and is made anew on the
 * next request; the destructor deletes whichever still exist. When made, the Sync window's
 * conflict request is wired to the Duplicates window, and the Duplicates window's merge and undo
 * signals to the undo steps and the Undo command.
 */
#include "main_window/companion_windows.h"

#include "backup/frm_backup.h"
#include "duplicates_window/duplicates_window.h"
#include "exchange/exchange_window.h"
#include "main_window/restore_handshake.h"
#include "main_window/undo_command.h"
#include "main_window/undo_steps.h"
#include "report/print_command.h"
#include "store/appointments_class.h"
#include "sync_window/frm_sync.h"

namespace {
void bringUp(QWidget *w)
{
    // Showing, raising and activating together bring a hidden window or one behind others to the
    // front with the focus.
    w->show();
    w->raise();
    w->activateWindow();
}
} // namespace

CompanionWindows::CompanionWindows(QWidget *window, store::AppointmentsClass &appointments,
                                   store::ContactBook &book, UndoSteps &undo, UndoCommand &undoCommand)
    : window_(window), appointments_(appointments), book_(book), undo_(undo), undoCommand_(undoCommand)
{
}

CompanionWindows::~CompanionWindows()
{
    delete backup_;
    delete exchange_;
    delete sync_;
    delete duplicates_;
}

frm_backup *CompanionWindows::backup() const { return backup_; }

exchange::ExchangeWindow *CompanionWindows::exchange() const { return exchange_; }

frm_sync *CompanionWindows::sync() const { return sync_; }

void CompanionWindows::openBackup()
{
    if (!backup_) {
        backup_ = new frm_backup(appointments_);
        // Joined only when the window is made, so showing it again does not join it a second time.
        RestoreHandshake::join(*backup_, undo_, book_);
    }
    bringUp(backup_);
}

exchange::ExchangeWindow &CompanionWindows::showExchange()
{
    // The book's reset after an import refills the list and the name choices.
    if (!exchange_)
        exchange_ = new exchange::ExchangeWindow(book_);
    bringUp(exchange_);
    return *exchange_;
}

void CompanionWindows::openExchange(bool import)
{
    exchange::ExchangeWindow &window = showExchange();
    if (import)
        window.chooseImportFile();
}

void CompanionWindows::openImport(const QString &path) { showExchange().openImport(path); }

void CompanionWindows::makeSync()
{
    // makeSync creates the window without showing it; startSync relies on that to run the sync
    // hidden.
    sync_ = new frm_sync(book_, window_);
    QObject::connect(sync_, &frm_sync::settleConflictsAsked, sync_, [this] { openConflicts(); });
}

void CompanionWindows::openSync()
{
    if (!sync_)
        makeSync();
    bringUp(sync_);
}

DuplicatesWindow &CompanionWindows::showDuplicates()
{
    if (!duplicates_) {
        duplicates_ = new DuplicatesWindow(book_, window_);
        QObject::connect(duplicates_, &DuplicatesWindow::merged, &undo_, &UndoSteps::merged);
        QObject::connect(duplicates_, &DuplicatesWindow::undoAsked, &undoCommand_, &UndoCommand::run);
    }
    bringUp(duplicates_);
    return *duplicates_;
}

void CompanionWindows::openDuplicates()
{
    // An existing window searches again before being shown, so it reflects the book's current
    // contacts.
    if (duplicates_)
        duplicates_->search(); // a new one looks through the book as it is made
    showDuplicates();
}

void CompanionWindows::openConflicts() { showDuplicates().searchConflictsFirst(); }

void CompanionWindows::openReport()
{
    // The print command is made once, over the book's folder, and reused for every report.
    if (!print_)
        print_ = std::make_unique<report::PrintCommand>(appointments_.bookFolder());
    print_->run();
}

void CompanionWindows::startSync()
{
    // Only when syncsAtStart is true is the window made, and it is not shown.
    if (frm_sync::syncsAtStart())
        makeSync();
}

void CompanionWindows::closeWithWindow()
{
    if (exchange_)
        exchange_->close();
    if (duplicates_)
        duplicates_->close();
    // The Sync window is deleted rather than closed; the backup window is not touched here.
    delete sync_;
}
