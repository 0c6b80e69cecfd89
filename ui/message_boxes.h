#pragma once
// The program's three kinds of message box. Every box goes through here, so
// a test can answer it instead of a person.

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace ui {

enum class BoxKind { Information, Plain, Confirmation };

struct BoxRequest {
    BoxKind kind;
    QString title;
    QString text;
};

// Information icon, OK, a title of "Information" (or as given).
void information(QWidget *parent, const QString &text, const QString &title = QStringLiteral("Information"));
// No icon, OK, the program's title: an error's description.
void plain(QWidget *parent, const QString &text, const QString &title = QStringLiteral("Zendrel"));
// No icon, Yes (the default) and No, the program's title. True for Yes.
bool confirm(QWidget *parent, const QString &text, const QString &title = QStringLiteral("Zendrel"));

// Replaces the real boxes; the answerer returns QMessageBox::Yes or No for a
// confirmation. Pass nullptr to show real boxes again.
using BoxAnswerer = std::function<QMessageBox::StandardButton(const BoxRequest &)>;
void setBoxAnswerer(BoxAnswerer answerer);

} // namespace ui
