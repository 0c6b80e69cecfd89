#pragma once
// At start-up, an Access file found in place of the address book: the offer
// to convert it, and the conversion.

#include <QCoreApplication>
#include <QString>

class QWidget;

class StartUpConversion {
    // Its texts are the main window's, translated with them.
    Q_DECLARE_TR_FUNCTIONS(frm_appointment)
public:
    // Offers to convert the Access file at `path`, asking over `parent`.
    // Empty when the file is no Access file or was converted; otherwise why
    // the book cannot be opened.
    static QString offer(QWidget *parent, const QString &path);
};
