/*
 * Ties a backup window to the undo steps and the contact book. The before-restore hook runs first
 * and decides whether the restore goes ahead; the restored signal then tells undo and reloads the
 * book, and restoreFailed reaches notRestored.
 */
#include "main_window/restore_handshake.h"

#include "backup/frm_backup.h"
#include "main_window/undo_steps.h"
#include "store/contact_book.h"
#include "ui/message_boxes.h"

void RestoreHandshake::join(frm_backup &backup, UndoSteps &undo, store::ContactBook &book)
{
    // A restore replaced the contacts: show the ones now stored.
    QObject::connect(&backup, &frm_backup::restored, &undo, [&undo, &book] {
        undo.restored();
        book.reload();
    });
    QObject::connect(&backup, &frm_backup::restoreFailed, &undo, &UndoSteps::notRestored);
    backup.setBeforeRestore([&backup, &undo] {
        try {
            undo.keepBeforeRestore();
            // True lets the restore go on with a copy kept.
            return true;
        } catch (const store::StoreError &e) {
            // With no copy, the person's answer alone decides whether the restore runs.
            return ui::confirm(&backup, tr("The address book as it is could not be copied: %1\nWithout the copy this "
                                           "restore cannot be undone. Restore anyway?")
                                            .arg(QString::fromStdString(e.what())));
        }
    });
}
