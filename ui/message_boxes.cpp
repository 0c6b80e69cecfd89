#include "ui/message_boxes.h"

#include <QApplication>

namespace ui {
namespace {

BoxAnswerer &answerer()
{
    static BoxAnswerer instance;
    return instance;
}

QMessageBox::StandardButton show(QWidget *parent, const BoxRequest &request)
{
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
    }
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

void information(QWidget *parent, const QString &text, const QString &title)
{
    show(parent, {BoxKind::Information, title, text});
}

void plain(QWidget *parent, const QString &text, const QString &title)
{
    show(parent, {BoxKind::Plain, title, text});
}

bool confirm(QWidget *parent, const QString &text, const QString &title)
{
    return show(parent, {BoxKind::Confirmation, title, text}) == QMessageBox::Yes;
}

void setBoxAnswerer(BoxAnswerer a) { answerer() = std::move(a); }

} // namespace ui
