// What a screen reader and a keyboard meet: a name for every control of
// every window, Escape closing the secondary windows, the main window's keys
// and its help page.

#include "backup/frm_backup.h"
#include "backup/frm_changedir.h"
#include "exchange/exchange_window.h"
#include "main_window/contact_list_model.h"
#include "report/print_command.h"
#include "sync_window/frm_sync.h"
#include "ui/translations.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QtTest>

namespace {

// The roles a user acts on, and so must hear named.
const QList<QAccessible::Role> kActedOn = {
    QAccessible::EditableText, QAccessible::PushButton, QAccessible::CheckBox, QAccessible::RadioButton,
    QAccessible::ComboBox,     QAccessible::SpinBox,    QAccessible::List,     QAccessible::Table,
    QAccessible::Tree,         QAccessible::ColumnHeader, QAccessible::Slider, QAccessible::Link,
    QAccessible::PageTab,      QAccessible::MenuItem,   QAccessible::ButtonMenu};

// What a screen reader says a control is for. A combo box's name here is
// the text it holds: the label it is the buddy of tells what it is for.
QString calledBy(QAccessibleInterface *at)
{
    // For any role but a combo box, the accessible Name is used trimmed, so a name of only spaces
    // counts as none. A combo box's Name is its current text, so it takes the Name of the first
    // Label relation whose object is a QLabel instead. A combo box with no such label gives an
    // empty string and is reported nameless.
    if (at->role() != QAccessible::ComboBox)
        return at->text(QAccessible::Name).trimmed();
    // Each relation comes as a pair of interface and flags; the Label filter already picked the
    // relation, so only the interface is read.
    for (const auto &[label, relation] : at->relations(QAccessible::Label))
        if (qobject_cast<QLabel *>(label->object()))
            return label->text(QAccessible::Name).trimmed();
    return {};
}

// The controls under `at` a screen reader would announce without a name.
void collectNameless(QAccessibleInterface *at, const QString &path, QStringList &nameless)
{
    // A null interface or an invisible one ends this branch, so hidden controls are neither
    // reported nor walked into.
    if (!at || at->state().invisible)
        return;
    const QAccessible::Role role = at->role();
    // The path grows only by named objects. For example, "main" plus an object named "City" gives
    // "main/City", while unnamed frames add nothing, so a control is reported under its nearest
    // named ancestors.
    QString where = path;
    if (QObject *object = at->object(); object && !object->objectName().isEmpty())
        where += u'/' + object->objectName();
    // The role is printed in hexadecimal so the report line can be matched against
    // QAccessible::Role.
    if (kActedOn.contains(role) && calledBy(at).isEmpty())
        nameless << QStringLiteral("%1 (role 0x%2)").arg(where).arg(int(role), 0, 16);
    // A list's rows are its data; its headers are walked as its children.
    if (role == QAccessible::Cell || role == QAccessible::Row || role == QAccessible::ListItem ||
        role == QAccessible::TreeItem)
        return;
    // Depth first; children inherit the path built so far.
    for (int i = 0; i < at->childCount(); ++i)
        collectNameless(at->child(i), where, nameless);
}

// The windows of the program, opened from the main window as a user opens them.
QWidget *openWindow(WindowFixture &f, const QString &kind, const QString &csv)
{
    // Each kind starts from the opened main window; "main" clicks nothing.
    frm_appointment &w = f.w();
    if (kind == "main")
        return &w;
    // Both kinds first click Backup. The picker is reached from the backup window's restore browse
    // button and found through frm_changedir::current(), not as a child of the main window.
    if (kind == "backup" || kind == "picker") {
        QTest::mouseClick(f.Backup, Qt::LeftButton);
        if (kind == "backup")
            return w.backupWindow();
        QTest::mouseClick(w.backupWindow()->cmd_browse_restore, Qt::LeftButton); // shows the file list too
        return frm_changedir::current();
    }
    // The preview belongs to the print command that the report button creates.
    if (kind == "preview") {
        QTest::mouseClick(f.cmd_report, Qt::LeftButton);
        return w.printCommand()->preview();
    }
    if (kind == "import/export") {
        // The file chooser is replaced by a lambda that returns the prepared CSV path, so Import
        // opens that file without a dialog. It is cleared right after the click so it applies to
        // this one click.
        exchange::setFileChooser([csv](QWidget *, bool, const QString &) { return csv; });
        QTest::mouseClick(w.findChild<QPushButton *>("cmdImport"), Qt::LeftButton);
        exchange::setFileChooser(nullptr);
        return w.exchangeWindow();
    }
    // Every other kind, "sync" included, clicks cmdSync and returns the first frm_sync child of
    // the main window, or null if there is none.
    QTest::mouseClick(w.findChild<QPushButton *>("cmdSync"), Qt::LeftButton);
    return w.findChild<frm_sync *>();
}

// One data row per kind, named by the kind, so a failure report says which window failed.
void addWindowKinds(const QStringList &kinds)
{
    QTest::addColumn<QString>("kind");
    for (const QString &kind : kinds)
        QTest::newRow(qPrintable(kind)) << kind;
}

// A key pressed in the control that has the focus, as a user presses it.
void press(QKeyCombination key)
{
    // The key goes to the focused control, not to the window, so focus-dependent handling runs as
    // it would for a user. A failing QVERIFY here returns from press only, but the failure is
    // still recorded.
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, key.key(), key.keyboardModifiers());
}

} // namespace

// Each `_data` slot feeds the slot of the same name. Every test builds its own WindowFixture, so
// no window state carries over between tests or rows.
class TestKeyboardAndNames : public QObject {
    Q_OBJECT
private slots:
    void everyControlHasAName_data()
    {
        addWindowKinds({"main", "backup", "picker", "preview", "import/export", "sync"});
    }
    void everyControlHasAName()
    {
        QFETCH(QString, kind);
        WindowFixture f;
        // Two contacts give the list rows, and the CSV in the fixture's settings folder gives the
        // import window a header and one row to show.
        f.book.addNamed(QStringList{"ANN LEE", "BO CHEN"});
        const QString csv = QDir(f.settings.path()).filePath("people.csv");
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Name,E-mail,Shoe size\nAnn Lee,ann@example.org,38\n");
        file.close();
        QVERIFY(f.open());
        QWidget *window = openWindow(f, kind, csv);
        QVERIFY(window && window->isVisible());
        // The window is awaited until exposed before its accessibility tree is walked.
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QStringList nameless;
        collectNameless(QAccessible::queryAccessibleInterface(window), kind, nameless);
        // On failure, every nameless control is listed, one per line.
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join("\n")));
        // The boxes are told apart: no two share a name.
        QStringList names;
        // findChildren is recursive. Only visible editable-text boxes count, leaving out widgets
        // Qt names with a qt_ prefix. The raw Name is used here, not calledBy.
        for (QWidget *box : window->findChildren<QWidget *>()) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(box);
            if (a && a->role() == QAccessible::EditableText && box->isVisible() && !a->object()->objectName().startsWith("qt_"))
                names << a->text(QAccessible::Name);
        }
        // A set drops duplicates, so the sizes differ only if two boxes share a name. For example,
        // two boxes named "Address" give a set of 1 against a list of 2.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    }

    void listAndColumnsAreNamed()
    {
        WindowFixture f;
        QVERIFY(f.open());
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(f.LV_Appoint);
        QCOMPARE(list->text(QAccessible::Name), QString("Contacts"));
        QStringList headers;
        // Each model column needs a non-empty description from the table interface, and there must
        // be exactly 8.
        for (int c = 0; c < f.LV_Appoint->model()->columnCount(); ++c)
            headers << list->tableInterface()->columnDescription(c);
        QCOMPARE(headers.size(), 8);
        QVERIFY2(!headers.contains(QString()), qPrintable(headers.join(", ")));
        // A box is named by its label, not by the frame around it.
        const std::pair<QWidget *, QString> boxes[] = {
            {f.Ad1, "Address"}, {f.Ad2, "Address, second line"}, {f.homeph, "Home Phone"}, {f.workph, "Work Phone"},
            {f.addlinfo, "Additional Info"}, {f.Cmb_Patie_Name, "Name of Person"}, {f.DTP_sel_date, "Updated on"}};
        // calledBy is used, so Cmb_Patie_Name is checked by its buddy label and the other boxes by
        // their own Name.
        for (const auto &[box, name] : boxes)
            QCOMPARE(calledBy(QAccessible::queryAccessibleInterface(box)), name);
    }

    void escapeClosesTheWindow_data() { addWindowKinds({"backup", "picker", "preview"}); }
    void escapeClosesTheWindow()
    {
        QFETCH(QString, kind);
        WindowFixture f;
        QVERIFY(f.open());
        QWidget *window = openWindow(f, kind, {});
        QVERIFY(window);
        // The QPointer becomes null if Escape deletes the window, so the later check accepts
        // either closing or deletion.
        QPointer<QWidget> open = window;
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Only a visible box takes the focus; a window without one keeps its default focus.
        QLineEdit *box = window->findChild<QLineEdit *>();
        if (box && box->isVisible())
            box->setFocus(); // Escape is not taken by a box being typed in
        // Waits until the focus is inside this window; otherwise Escape could reach the main
        // window.
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == window);
        press(Qt::Key_Escape);
        QTRY_VERIFY(!open || !open->isVisible());
        // Escape must close only the secondary window, never the main one.
        QVERIFY(f.w().isVisible());
    }

    void escapeInThePickerKeepsTheDestinationTyped()
    {
        WindowFixture f;
        QVERIFY(f.open());
        QTest::mouseClick(f.Backup, Qt::LeftButton);
        frm_backup *backup = f.w().backupWindow();
        // The path is typed before browsing, so the check after Escape shows the picker left it
        // untouched.
        backup->txt_destname->setText("/tmp/kept.mdb");
        QTest::mouseClick(backup->cmd_browse_backup, Qt::LeftButton);
        QPointer<frm_changedir> picker = frm_changedir::current();
        QVERIFY(QTest::qWaitForWindowActive(picker));
        press(Qt::Key_Escape);
        QTRY_VERIFY(!picker || !picker->isVisible());
        QCOMPARE(backup->txt_destname->text(), QString("/tmp/kept.mdb"));
    }

    void mainWindowKeys_data()
    {
        // Each row pairs a key with the label that happened() must produce after it.
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<QString>("does");
        QTest::newRow("Ctrl+P") << (Qt::CTRL | Qt::Key_P) << "preview";
        QTest::newRow("Alt+B") << (Qt::ALT | Qt::Key_B) << "backup";
        QTest::newRow("Alt+N") << (Qt::ALT | Qt::Key_N) << "payment prompt";
        QTest::newRow("Alt+H") << (Qt::ALT | Qt::Key_H) << "home page";
        QTest::newRow("F1") << QKeyCombination(Qt::Key_F1) << "help";
        // The same keys appear twice, once with focus in the list and once in a box. The "nothing"
        // rows show that Ctrl+E and Ctrl+8 do not act while a text box has focus.
        QTest::newRow("Ctrl+E in the list") << (Qt::CTRL | Qt::Key_E) << "edit";
        QTest::newRow("Ctrl+E in a box") << (Qt::CTRL | Qt::Key_E) << "nothing";
        QTest::newRow("Ctrl+8 in the list") << (Qt::CTRL | Qt::Key_8) << "sort";
        QTest::newRow("Ctrl+8 in a box") << (Qt::CTRL | Qt::Key_8) << "nothing";
    }
    void mainWindowKeys()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(QString, does);
        WindowFixture f;
        f.book.addNamed("ANN LEE", "Oslo");
        QVERIFY(f.open());
        QVERIFY(QTest::qWaitForWindowActive(&f.w()));
        // The fixture answers message boxes with No, so a prompt returns instead of waiting.
        f.answer = QMessageBox::No;
        // The focus is chosen from the expected effect: the list for "edit" and "sort", the City
        // box for every other row.
        if (does == "edit" || does == "sort")
            f.LV_Appoint->setFocus();
        else
            f.City->setFocus();
        // Every effect seen is listed and joined, so a key causing two effects fails the compare.
        // For example, "help, home page" is not "help". Message boxes are classified by title or
        // text prefix; any other box contributes its text.
        const auto happened = [&] {
            QStringList seen;
            for (const ui::BoxRequest &box : f.boxes)
                seen << (box.title == "Zendrel Help"                           ? "help"
                         : box.text.startsWith("Zendrel is absolutely free") ? "payment prompt"
                                                                              : box.text);
            // Anything launched counts as the home page.
            if (!f.launched.empty())
                seen << "home page";
            if (f.w().printCommand() && f.w().printCommand()->preview())
                seen << "preview";
            if (f.w().backupWindow())
                seen << "backup";
            // "edit" is detected only by City showing the contact's "Oslo".
            if (f.City->text() == "Oslo")
                seen << "edit";
            // Ctrl+8 is expected to sort by zero-based column 7.
            if (f.w().listModel()->sortColumn() == 7)
                seen << "sort";
            return seen.isEmpty() ? QString("nothing") : seen.join(", ");
        };
        press(key);
        QTRY_COMPARE(happened(), does); // a button's key clicks it a moment later
    }

    void listKeys_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("selected"); // the selected row's name, or where the focus went
        // Three contacts are added. End selects the last, and Home then the first. Right does not
        // change the row. Down from the starting row gives BOB RAY, so ANN LEE is current when the
        // list takes focus.
        QTest::newRow("End") << QList<int>{Qt::Key_End} << "CAY DOE";
        QTest::newRow("End, Home") << QList<int>{Qt::Key_End, Qt::Key_Home} << "ANN LEE";
        QTest::newRow("Right, End") << QList<int>{Qt::Key_Right, Qt::Key_End} << "CAY DOE";
        QTest::newRow("Down") << QList<int>{Qt::Key_Down} << "BOB RAY";
        QTest::newRow("Tab leaves the list") << QList<int>{Qt::Key_Tab} << "focus left";
    }
    void listKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, selected);
        WindowFixture f;
        f.book.addNamed("ANN LEE", "Oslo");
        f.book.addNamed("BOB RAY", "Rome");
        f.book.addNamed("CAY DOE", "Bern");
        QVERIFY(f.open());
        QVERIFY(QTest::qWaitForWindowActive(&f.w()));
        f.LV_Appoint->setFocus();
        // Each key goes to whatever has focus at that moment, so keys after a Tab reach the new
        // focus.
        for (int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        // Column 1 holds the name. The compared value is "focus left" if the list lost focus, the
        // name if one row is selected, and otherwise a count such as "0 rows selected".
        const QModelIndexList rows = f.LV_Appoint->selectionModel()->selectedRows(1);
        QCOMPARE(QApplication::focusWidget() != f.LV_Appoint ? QString("focus left")
                 : rows.size() == 1                          ? rows[0].data().toString()
                                                             : QString("%1 rows selected").arg(rows.size()),
                 selected);
    }

    // The help page names the keys the window has in its language: in
    // German, Alt+X is Export's and Exit has another.
    void everyCommandHasItsOwnKeyAndTheHelpPageSaysIt_data()
    {
        QTest::addColumn<QLocale::Language>("language");
        QTest::newRow("English") << QLocale::English;
        QTest::newRow("German") << QLocale::German;
    }
    void everyCommandHasItsOwnKeyAndTheHelpPageSaysIt()
    {
        QFETCH(QLocale::Language, language);
        // Translations are installed before the fixture builds the window, so captions come in
        // that language. The scope guard restores English whenever the test returns, including
        // early returns from a failed check.
        ui::installTranslations(QLocale(language));
        const auto english = qScopeGuard([] { ui::installTranslations(QLocale(QLocale::English)); });
        WindowFixture f;
        QVERIFY(f.open());
        QVERIFY(QTest::qWaitForWindowActive(&f.w()));
        // F1 must produce exactly one message box, the help, whose text is checked below.
        QTest::keyClick(&f.w(), Qt::Key_F1);
        QCOMPARE(f.boxes.size(), size_t(1));
        const QString help = f.boxes[0].text;
        QMap<QString, QString> owner; // key -> command
        for (QPushButton *command : f.w().findChildren<QPushButton *>()) {
            // The mnemonic ampersand is dropped, so "&Save" becomes "Save". A button without a
            // shortcut gives an empty key, which only cmdUndo may have.
            const QString caption = command->text().remove('&');
            const QString key = command->shortcut().toString(QKeySequence::NativeText);
            QVERIFY2(!key.isEmpty() || command == f.w().findChild<QPushButton *>("cmdUndo"),
                     qPrintable(caption)); // Undo is Ctrl+Z, the window's
            // The empty key is stored too, so a second button without a shortcut fails here as a
            // duplicate.
            QVERIFY2(!owner.contains(key), qPrintable(key + ": " + owner.value(key) + ", " + caption));
            owner[key] = caption;
            // The help must contain "Caption (Key", for example "Save (Alt+S". The parenthesis is
            // left open so the help may list more keys after it. A button without a key is looked
            // up by caption alone.
            QVERIFY2(help.contains(key.isEmpty() ? caption : QStringLiteral("%1 (%2").arg(caption, key)),
                     qPrintable(caption));
        }
        // In German, Alt+X is Export's key and Exit is given Alt+E. The early return skips the
        // English checks.
        if (language == QLocale::German) {
            QCOMPARE(owner.value("Alt+X"), QString("Exportieren..."));
            QVERIFY(help.contains("Beenden (Alt+E)"));
            return;
        }
        QCOMPARE(owner.value("Alt+S"), QString("Save"));
        QCOMPARE(owner.value("Alt+X"), QString("Exit"));
        QCOMPARE(owner.value("Alt+C"), QString("Clear"));
        // The English help must also name keys that no button owns.
        for (const char *key : {"Ctrl+Z", "Ctrl+F", "Ctrl+E", "Ctrl+I", "Ctrl+1", "Alt+H", "F1", "Escape"})
            QVERIFY2(help.contains(key), key);
    }
};

// QTEST_MAIN creates the application object and runs every private slot in order.
QTEST_MAIN(TestKeyboardAndNames)
#include "test_keyboard_and_names.moc"
