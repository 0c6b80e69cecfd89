#pragma once
// The program's texts in the user's language.

#include <QLocale>

namespace ui {

// Installs the program's texts in the language of `locale`, and Qt's own for
// its standard buttons and dialogs with them, when the program has that
// language; the texts stay English otherwise. A .qm file beside the
// installed program (share/zendrel/translations) comes before the one built
// into it. A second call replaces what the first installed.
void installTranslations(const QLocale &locale = QLocale());

// The locale of the texts shown: the user's when the program speaks the
// user's language, else English with the user's country. Month names follow
// it, so a date never shows another language than the window around it.
QLocale textLocale();

} // namespace ui
