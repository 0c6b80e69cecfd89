#include "main_window/help_page.h"

#include <QCoreApplication>

QString helpPage()
{
    return QCoreApplication::translate(
        "HelpPage",
        "Zendrel keeps your contacts in one address book.\n\n"
        "Details Entry: the name of a person and the boxes of one contact. Pick a name from the name box's list "
        "(Alt+Down opens it) to load that contact; \"Add New\" starts a new one. Tab goes to the next box.\n"
        "Save (Alt+S or Enter): adds the contact of a new name, or changes the contact of that name. Ctrl+Enter "
        "starts a new line in Additional Info.\n"
        "Exit (Alt+X): closes the window.\n"
        "Clear (Alt+C): empties the boxes.\n"
        "Undo (Ctrl+Z): puts back the last Delete, Save or restore, step by step.\n"
        "Find (Ctrl+F): the list shows only the contacts that hold every word typed; Escape shows them all "
        "again.\n"
        "The list: every contact. Click a column's header, or press Ctrl+1 to Ctrl+8 in the list, to sort by that "
        "column. Double-click a row, or press Ctrl+E in "
        "the list, to load it into the boxes. The Delete key deletes the selected contact; the Menu key or "
        "Shift+F10 opens the list's menu.\n"
        "Print Zendrel (Ctrl+P): shows every contact as a report, to print or to save as a PDF file.\n"
        "Backup/Restore (Alt+B): copies the address book out to a file, or a copy back in.\n"
        "Import... (Alt+I) and Export... (Alt+P): read contacts from vCard or CSV files, or write them all to one.\n"
        "Sync... (Alt+Y): keeps the address book in step with a contacts server.\n"
        "Pay for it Now! (Alt+N): offers a page for a voluntary payment.\n"
        "The home page address (Alt+H): opens the maker's home page in the web browser.\n\n"
        "Escape closes the Backup/Restore window, its folder picker and the report's preview.\n"
        "F1 shows this page.");
}
