#pragma once
// The short help page that F1 shows over the main window: what each part of
// the window does, and its keys as the window has them in its language.

#include <QKeySequence>
#include <QList>
#include <QString>

// One command of the window: its caption as shown (an '&' marks its access
// key), the key that runs it, and what it does, a text of the context
// "HelpPage" still to be translated.
struct HelpCommand {
    QString caption;
    QKeySequence key;
    const char *does;
};

QString helpPage(const QList<HelpCommand> &commands);
