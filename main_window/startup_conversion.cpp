/*
 * Handles an Access file found at the book's path at start-up. A file that is not one returns
 * empty at once; otherwise the person is asked, and a No returns the reason the book stays closed.
 * A Yes converts in place, reports the count and the kept file's name, and returns empty; a
 * conversion error returns the reason with its message.
 */
#include "main_window/startup_conversion.h"

#include "access/access_file.h"
#include "ui/message_boxes.h"

#include <QDir>
#include <QFileInfo>

QString StartUpConversion::offer(QWidget *parent, const QString &path)
{
    if (!jet::isAccessFile(path))
        return {};
    const QString name = QFileInfo(path).fileName();
    if (!ui::confirm(parent, tr("%1 is an Access database file, not a Zendrel address book.\n\nConvert it? Its "
                                "contacts are copied into a new address book %1, and the Access file is kept beside "
                                "it under another name.\nNo: every file stays as it is, and Zendrel closes.")
                                 .arg(name)))
        return tr("It is an Access database file. It was not converted and is unchanged.");
    try {
        const jet::Converted done = jet::convertInPlace(path);
        // %n picks the plural form from the count, so 8 contacts give "8 contact(s) were
        // converted".
        ui::information(parent, tr("%n contact(s) were converted into the new address book %1. The Access file is "
                                   "kept as %2.", nullptr, int(done.contacts))
                                    .arg(name, QDir::toNativeSeparators(done.keptAs)));
    } catch (const interop::FileError &e) {
        return tr("It is an Access database file that could not be converted. %1 Every file is as it was.")
            .arg(QString::fromStdString(e.what()));
    }
    // Empty here means the converted book can now be opened.
    return {};
}
