#pragma once
// The backup window's restore, joined to Undo and the book: before a
// restore the book as it is gets copied so the restore can be undone
// (asking when no copy can be made); after it the book shows the contacts
// restored; a failed restore drops the copy.

#include <QCoreApplication>

class frm_backup;
class UndoSteps;
namespace store { class ContactBook; }

class RestoreHandshake {
    // Its texts are the main window's, translated with them.
    Q_DECLARE_TR_FUNCTIONS(frm_appointment)
public:
    static void join(frm_backup &backup, UndoSteps &undo, store::ContactBook &book);
};
