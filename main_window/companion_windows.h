#pragma once
// The windows that work for the main window over its book: Backup/Restore,
// Import and Export, Sync, Duplicates, and the report's preview. Each is made
// on first use, then shown and raised on every use.

#include <QPointer>
#include <QString>

#include <memory>

class QWidget;
class DuplicatesWindow;
class UndoCommand;
class UndoSteps;
class frm_backup;
class frm_sync;
namespace exchange { class ExchangeWindow; }
namespace report { class PrintCommand; }
namespace store { class AppointmentsClass; class ContactBook; }

class CompanionWindows {
public:
    // Over the book loaded for `window`; its undo steps follow the restores
    // and the merges, and its Undo command serves the Duplicates window's.
    CompanionWindows(QWidget *window, store::AppointmentsClass &appointments, store::ContactBook &book,
                     UndoSteps &undo, UndoCommand &undoCommand);
    // The windows work on the main window's store and go with it.
    ~CompanionWindows();
    CompanionWindows(const CompanionWindows &) = delete;
    CompanionWindows &operator=(const CompanionWindows &) = delete;

    frm_backup *backup() const;
    exchange::ExchangeWindow *exchange() const;
    frm_sync *sync() const;
    report::PrintCommand *print() const { return print_.get(); }

    void openBackup();
    // The import and export window, asking for a file to import when `import`.
    void openExchange(bool import);
    // The import and export window with the file opened for import.
    void openImport(const QString &path);
    // The Sync window; its "Settle conflicts" opens the Duplicates window on them.
    void openSync();
    // The Duplicates window, looking through the book afresh.
    void openDuplicates();
    // The Duplicates window with the contacts a sync kept twice first.
    void openConflicts();
    // The report of every contact, shown in its one preview.
    void openReport();
    // The sync at start, hidden until the user opens the window.
    void startSync();
    // The import and export, Duplicates and Sync windows (with its timer)
    // close with the main window; the backup and restore window stays while it is open.
    void closeWithWindow();

private:
    exchange::ExchangeWindow &showExchange();
    DuplicatesWindow &showDuplicates();
    void makeSync();

    QWidget *window_;
    store::AppointmentsClass &appointments_;
    store::ContactBook &book_;
    UndoSteps &undo_;
    UndoCommand &undoCommand_;
    QPointer<frm_backup> backup_;
    QPointer<exchange::ExchangeWindow> exchange_;
    QPointer<frm_sync> sync_;
    QPointer<DuplicatesWindow> duplicates_;
    std::unique_ptr<report::PrintCommand> print_;
};
