/*
 * Builds each message box from a BoxRequest and shows it modally, unless a test has set an
 * answerer, which receives the request and returns the button instead. The four public calls
 * differ only in the request they pass and in how they read the button returned.
 */
#include "ui/message_boxes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>

namespace ui {
namespace {

BoxAnswerer &answerer()
{
    static BoxAnswerer instance;
    return instance;
}

QMessageBox::StandardButton show(QWidget *parent, const BoxRequest &request)
{
    // Checked first, so with an answerer set no QMessageBox is created at all.
    if (answerer())
        return answerer()(request);
    QMessageBox box(parent);
    box.setWindowTitle(request.title);
    box.setText(request.text);
    switch (request.kind) {
    case BoxKind::Information:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case BoxKind::Plain:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case BoxKind::Confirmation:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case BoxKind::Choice: {
        const QMessageBox::StandardButton answers[] = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        const QMessageBox::ButtonRole roles[] = {QMessageBox::YesRole, QMessageBox::NoRole, QMessageBox::RejectRole};
        QList<QAbstractButton *> buttons;
        // Only the first three choices get buttons, with the Yes, No and Reject roles in that
        // order.
        for (qsizetype i = 0; i < request.choices.size() && i < 3; ++i)
            buttons << box.addButton(request.choices[i], roles[i]);
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons.last()));
        box.setEscapeButton(buttons.last());
        box.exec();
        // The pressed button's position picks its answer, so the second button gives No; a click
        // on none of them gives Cancel.
        const qsizetype pressed = buttons.indexOf(box.clickedButton());
        return pressed < 0 ? QMessageBox::Cancel : answers[pressed];
    }
    }
    // For the standard-button kinds, exec returns the pressed button's value, such as Yes or No.
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

void information(QWidget *parent, const QString &text, const QString &title)
{
    // An answerer sees this substituted title too.
    const QString shown = title.isEmpty() ? QCoreApplication::translate("ui", "Information") : title;
    show(parent, {BoxKind::Information, shown, text, {}});
}

void plain(QWidget *parent, const QString &text, const QString &title)
{
    show(parent, {BoxKind::Plain, title, text, {}});
}

bool confirm(QWidget *parent, const QString &text, const QString &title)
{
    return show(parent, {BoxKind::Confirmation, title, text, {}}) == QMessageBox::Yes;
}

int choose(QWidget *parent, const QString &text, const QStringList &choices, const QString &title)
{
    // An answerer's Cancel, or any other value, counts as the third button.
    switch (show(parent, {BoxKind::Choice, title, text, choices})) {
    case QMessageBox::Yes:
        return 0;
    case QMessageBox::No:
        return 1;
    default:
        return 2;
    }
}

void setBoxAnswerer(BoxAnswerer a) { answerer() = std::move(a); }

} // namespace ui
