/*
 * Builds the text that the help page shows from the window's commands. The text has two opening
 * lines, then one line per command, then the list's own keys. Each piece is translated in the
 * context "HelpPage" when the page is built, so the page follows the current language.
 */
#include "main_window/help_page.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// Each text is marked where it is written (QT_TRANSLATE_NOOP), so that
// lupdate finds it.
QString translated(const char *text) { return QCoreApplication::translate("HelpPage", text); }

} // namespace

QString helpPage(const QList<HelpCommand> &commands)
{
    // The '\n' after the first line makes the join leave an empty line below it.
    QStringList lines{
        translated(QT_TRANSLATE_NOOP("HelpPage", "Zendrel keeps your contacts in one address book.")) + u'\n',
        translated(QT_TRANSLATE_NOOP("HelpPage",
                                     "Details Entry: the name of a person and the boxes of one contact. Pick a name "
                                     "from the name box's list (Alt+Down opens it) to load that contact; \"Add New\" "
                                     "starts a new one. Tab goes to the next box."))};
    // Commands appear in the order the caller gives them, one line each.
    for (const HelpCommand &c : commands) {
        // The caption without its access key's mark ("&&" shows one '&').
        const QString caption = QString(c.caption).remove(QRegularExpression(QStringLiteral("&(?!&)")));
        // For caption "&Save" and Ctrl+S this gives "Save (Ctrl+S): " and the translated
        // description. The regex drops an '&' only when no '&' follows it, so "A&&B" becomes
        // "A&B". The key is written in the platform's native form.
        lines << QStringLiteral("%1 (%2): %3").arg(caption, c.key.toString(QKeySequence::NativeText),
                                                   translated(c.does));
    }
    // The leading '\n' on the Escape line puts an empty line before the closing notes.
    lines << translated(QT_TRANSLATE_NOOP("HelpPage",
                                          "The list: every contact. Click a column's header, or press Ctrl+1 to Ctrl+8 "
                                          "in the list, to sort by that column. Double-click a row, or press Ctrl+E in "
                                          "the list, to load it into the boxes. The Delete key deletes the selected "
                                          "contact; the Menu key or Shift+F10 opens the list's menu."))
          << translated(QT_TRANSLATE_NOOP("HelpPage", "Ctrl+I in the list, or Details in its menu, shows what the "
                                                      "selected contact's card holds beyond the boxes: every phone, "
                                                      "e-mail address and address with its label, the birthday, the "
                                                      "organisation, the photo."))
          << u'\n' + translated(QT_TRANSLATE_NOOP("HelpPage", "Escape closes the Backup/Restore window, its folder "
                                                                "picker and the report's preview."))
          << translated(QT_TRANSLATE_NOOP("HelpPage", "F1 shows this page."));
    return lines.join(u'\n');
}
