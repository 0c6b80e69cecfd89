#pragma once
// The program's four kinds of message box. Every box goes through here, so
// a test can answer it instead of a person.

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace ui {

enum class BoxKind { Information, Plain, Confirmation, Choice };

struct BoxRequest {
    BoxKind kind;
    QString title;
    QString text;
    QStringList choices; // a choice's buttons
};

// Information icon, OK, a title of "Information" (or as given).
void information(QWidget *parent, const QString &text, const QString &title = QString());
// No icon, OK, the program's title: an error's description.
void plain(QWidget *parent, const QString &text, const QString &title = QStringLiteral("Zendrel"));
// No icon, Yes (the default) and No, the program's title. True for Yes.
bool confirm(QWidget *parent, const QString &text, const QString &title = QStringLiteral("Zendrel"));

// No icon, three buttons captioned with `choices`, the program's title; the
// last one is the default and Escape's. Gives the index of the one pressed.
int choose(QWidget *parent, const QString &text, const QStringList &choices,
           const QString &title = QStringLiteral("Zendrel"));

// Replaces the real boxes; the answerer returns QMessageBox::Yes or No for a
// confirmation, and Yes, No or Cancel for a choice's first, second and third
// button. Pass nullptr to show real boxes again.
using BoxAnswerer = std::function<QMessageBox::StandardButton(const BoxRequest &)>;
void setBoxAnswerer(BoxAnswerer answerer);

} // namespace ui
