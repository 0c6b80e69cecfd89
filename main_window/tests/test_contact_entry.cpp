// The entry panel: Save, the name rule, loading a contact, Clear, Enter.
#include "main_window/tests/window_fixture.h"

#include "main_window/contact_list_model.h"
#include "store/contact_book.h"
#include "store/contact_table.h"
#include "ui/progress_pulse.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTableView>

using namespace store::contacts;

namespace {

// Puts a name and a value in each of the eleven line edits, two lines of notes and a date.
void fillPanel(WindowControls &f, const QString &name)
{
    f.Cmb_Patie_Name->setEditText(name);
    const std::pair<QLineEdit *, QString> boxes[] = {
        {f.Ad1, "1 Main St"}, {f.Ad2, "Flat 2"}, {f.City, "Oslo"}, {f.state, "Viken"},
        {f.pincode, "0150"}, {f.country, "47"}, {f.homeph, "111"}, {f.workph, "222"},
        {f.mobile1, "333"}, {f.emailid, "a@b.example"}, {f.url, "www.b.example"}};
    for (const auto &[box, text] : boxes)
        box->setText(text);
    f.addlinfo->setPlainText("line one\nline two");
    f.DTP_sel_date->setDate(QDate(2011, 7, 9));
}

// Picks a name from the name box's open list with the mouse.
void pickName(WindowControls &f, const QString &name)
{
    // The name must be among the choices, or the test stops here.
    const int row = f.Cmb_Patie_Name->findText(name);
    QVERIFY2(row >= 0, qPrintable(name));
    f.Cmb_Patie_Name->showPopup();
    QAbstractItemView *list = f.Cmb_Patie_Name->view();
    QTRY_VERIFY(list->isVisible());
    const QModelIndex item = list->model()->index(row, 0);
    // The item is scrolled into view first so its rectangle's centre lies on screen for the click.
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    // The pick closes the list, waited for since it may close later.
    QTRY_VERIFY(!list->isVisible());
}

// Types into the name box as a person does: the focus there, then keys.
void typeName(WindowControls &f, const QString &text)
{
    // Focus first, so the keys arrive as typing and the name rule runs on them.
    f.Cmb_Patie_Name->lineEdit()->setFocus();
    QTest::keyClicks(f.Cmb_Patie_Name->lineEdit(), text);
}

// The name is the first '|' field of each dumped row.
QStringList storedNames(const testing::TestBook &book)
{
    QStringList names;
    for (const QString &row : book.dump())
        names << row.section('|', 0, 0);
    return names;
}

// The boxes Save and Clear empty; the date picker is left out because both keep the date.
QList<QWidget *> twelveBoxes(WindowControls &f)
{
    return {f.homeph, f.workph, f.mobile1, f.Ad1, f.Ad2, f.City, f.pincode,
            f.addlinfo, f.state, f.country, f.url, f.emailid};
}

// Only line edits and the notes' plain text edit are passed here.
QString textOf(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->text();
    return qobject_cast<QPlainTextEdit *>(box)->toPlainText();
}

} // namespace

class TestContactEntry : public QObject {
    Q_OBJECT
private slots:
    void saveAddsAContact()
    {
        WindowFixture f;
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        // Blanks around the name are dropped and it is stored in upper case: "  anna Berg "
        // becomes "ANNA BERG".
        fillPanel(f, "  anna Berg ");
        QTest::mouseClick(f.Cmd_Psave, Qt::LeftButton);

        // A dump row is the stored columns joined by '|', the date last in ISO form.
        QCOMPARE(f.book.dump(), QStringList{"ANNA BERG|1 Main St|Flat 2|Oslo|Viken|0150|47|111|222|333|"
                                            "a@b.example|www.b.example|line one\nline two|2011-07-09"});
        QCOMPARE(f.Cmb_Patie_Name->currentText(), QString("Add New"));
        for (QWidget *box : twelveBoxes(f))
            QVERIFY2(textOf(box).isEmpty(), qPrintable(box->objectName()));
        QCOMPARE(f.DTP_sel_date->date(), QDate(2011, 7, 9)); // Save leaves the date
        QCOMPARE(w.listModel()->rowCount(), 1);
        QCOMPARE(f.choices(), QStringList{"ANNA BERG"});
        // The progress bar shows after a successful save.
        QVERIFY(f.prog_save1->isVisible());
        // Focus returns to the name box, waited for since it need not come at once.
        QTRY_VERIFY(f.Cmb_Patie_Name->lineEdit()->hasFocus());
        QVERIFY(f.boxes.empty());
    }

    void saveChangesTheContactOfThatName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("lower case") << "anna";
        QTest::newRow("blank padded") << "   ANNA  ";
    }
    // Typing an existing name in another case or with blanks changes that contact instead of
    // adding one.
    void saveChangesTheContactOfThatName()
    {
        QFETCH(QString, typed);
        WindowFixture f;
        f.book.addNamed("ANNA");
        f.book.addNamed("BOB");
        QVERIFY(f.open());
        fillPanel(f, typed);
        QTest::mouseClick(f.Cmd_Psave, Qt::LeftButton);
        const QStringList rows = f.book.dump();
        QCOMPARE(rows.size(), 2);
        // The first row, ANNA's, holds the panel's address now; BOB's is untouched.
        QVERIFY(rows[0].startsWith("ANNA|1 Main St|"));
        QCOMPARE(f.w().listModel()->rowCount(), 2);
    }

    // The match ignores case for accented letters too, so "élodie" finds "ÉLODIE".
    void saveFindsAccentedNamesWithoutRegardToCase()
    {
        WindowFixture f;
        f.book.addNamed("ÉLODIE");
        QVERIFY(f.open());
        fillPanel(f, "élodie");
        QTest::mouseClick(f.Cmd_Psave, Qt::LeftButton);
        QCOMPARE(f.book.count(), 1);
        QVERIFY(f.book.dump()[0].startsWith("ÉLODIE|1 Main St|"));
    }

    // The lower-case stored name is matched, saved back as "ANNA", and the choices swap "anna" for
    // it; a new name joins them.
    void saveKeepsTheNameChoicesInStep()
    {
        WindowFixture f;
        f.book.addNamed("anna"); // written by another program, in lower case
        f.book.addNamed("BOB");
        QVERIFY(f.open());
        fillPanel(f, "Anna");
        QTest::mouseClick(f.Cmd_Psave, Qt::LeftButton);
        QCOMPARE(f.choices(), (QStringList{"ANNA", "BOB"})); // "anna" is held by no row now
        fillPanel(f, "carl");
        QTest::mouseClick(f.Cmd_Psave, Qt::LeftButton);
        QCOMPARE(f.choices(), (QStringList{"ANNA", "BOB", "CARL"}));
        QCOMPARE(f.Cmb_Patie_Name->currentText(), QString("Add New"));
    }

    // Enter with the untouched box saves "Add New" itself, upper-cased, as a name.
    void addNewLeftInTheBoxIsSavedAsAName()
    {
        WindowFixture f;
        QVERIFY(f.open());
        QTest::keyClick(f.Cmb_Patie_Name->lineEdit(), Qt::Key_Return);
        QCOMPARE(f.book.count(), 1);
        QVERIFY(f.book.dump()[0].startsWith("ADD NEW|"));
    }

    void enterInAnyBoxSaves()
    {
        WindowFixture f;
        QVERIFY(f.open());
        f.Cmb_Patie_Name->setEditText("carl");
        f.addlinfo->setFocus();
        QTest::keyClicks(f.addlinfo, "first");
        // Ctrl+Return in the notes adds a line break and saves nothing.
        QTest::keyClick(f.addlinfo, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(f.addlinfo, "second");
        QCOMPARE(f.addlinfo->toPlainText(), QString("first\nsecond"));
        QCOMPARE(f.book.count(), 0);
        // Enter in a line edit saves, notes' line break included.
        QTest::keyClick(f.City, Qt::Key_Enter);
        QCOMPARE(f.book.count(), 1);
        QVERIFY(f.book.dump()[0].contains("|first\nsecond|"));
    }

    void namesWhoseUpperCaseIsLonger()
    {
        WindowFixture f;
        QVERIFY(f.open());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QLineEdit *name = f.Cmb_Patie_Name->lineEdit();
        for (int i = 0; i < 2; ++i) {
            name->selectAll();
            // "ß" upper-cases to "SS", so the stored name is longer than the typed one.
            typeName(f, QString::fromUtf8("jo straße"));
            QTest::keyClick(name, Qt::Key_Return);
        }
        QCOMPARE(storedNames(f.book), QStringList{"JO STRASSE"});
        // The second time the name was known: asked, and changed on Yes.
        QCOMPARE(f.boxes.size(), size_t(1));
        QCOMPARE(f.boxes[0].kind, ui::BoxKind::Choice);
        f.boxes.clear();

        // 40 letters whose upper case is 80: the rule counts what is stored.
        name->selectAll();
        // Forty ß's store as eighty letters, over the limit of 50.
        typeName(f, QString(40, QChar(0xDF)));
        QVERIFY(!f.boxes.empty());
        QCOMPARE(f.boxes[0].kind, ui::BoxKind::Information);
        QCOMPARE(f.boxes[0].text, QString("Name should be less than 50 characters"));
        QVERIFY(!name->text().isEmpty());
        // What remains in the box stores within the limit.
        QVERIFY(store::storedName(name->text()).size() <= 50);
    }

    // The length rule looks only at typing: a 60-letter stored name in the list and a reload bring
    // no box.
    void longStoredNamesBringNoBoxWithoutTyping()
    {
        WindowFixture f;
        const QString longName(60, 'L');
        f.book.add({{column::name, longName}, {column::city, "Far"}});
        QVERIFY(f.open());
        QCOMPARE(f.Cmb_Patie_Name->itemText(0), longName);
        QCOMPARE(f.Cmb_Patie_Name->currentText(), QString("Add New"));
        f.Cmb_Patie_Name->setEditText("SHORT");
        QTest::mouseClick(f.Cmd_Psave, Qt::LeftButton);
        // The reload refills the list and choices as after a restore.
        f.w().book().reload(); // what a restore does
        QCOMPARE(f.Cmb_Patie_Name->currentText(), QString("Add New"));
        QVERIFY2(f.boxes.empty(), qPrintable(f.boxes.empty() ? QString() : f.boxes[0].text));
        QCOMPARE(f.book.count(), 2);
    }

    // After each save the box shows "Add New" selected, so typing replaces it instead of adding to
    // it.
    void typedNamesFollowingASaveReplaceAddNew()
    {
        WindowFixture f;
        QVERIFY(f.open());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QLineEdit *name = f.Cmb_Patie_Name->lineEdit();
        QTRY_COMPARE(name->selectedText(), QString("Add New"));
        QTest::keyClicks(name, "ALPHA");
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(name->selectedText(), QString("Add New"));
        QTest::keyClicks(name, "BETA");
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(storedNames(f.book), (QStringList{"ALPHA", "BETA"}));
    }

    // Enter saves from the name box, text boxes, list, date picker and notes; Ctrl+Enter in the
    // notes breaks the line instead, and on the Clear button it clears.
    void enterPressesSaveUnlessAButtonHasTheFocus_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<QString>("addlinfo");
        QTest::newRow("name box") << "Cmb_Patie_Name" << 0 << true << "";
        QTest::newRow("text box") << "City" << 0 << true << "";
        QTest::newRow("list") << "LV_Appoint" << 0 << true << "";
        QTest::newRow("date picker") << "DTP_sel_date" << 0 << true << "";
        QTest::newRow("additional info") << "addlinfo" << 0 << true << "";
        QTest::newRow("Ctrl+Enter in additional info") << "addlinfo" << int(Qt::ControlModifier) << false << "\n";
        QTest::newRow("Clear button") << "cmdRefrsh" << 0 << false << "";
    }
    void enterPressesSaveUnlessAButtonHasTheFocus()
    {
        QFETCH(QString, focused);
        QFETCH(int, modifiers);
        QFETCH(bool, saves);
        QFETCH(QString, addlinfo);
        WindowFixture f;
        f.book.addNamed("ANNA");
        QVERIFY(f.open());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.Cmb_Patie_Name->setEditText("carl");
        QWidget *target = f.window->findChild<QWidget *>(focused);
        QVERIFY(target);
        target->setFocus();
        // The focus may move later, so the test waits for a focus widget before sending the key.
        QTRY_VERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        // Saving adds carl next to ANNA; otherwise ANNA stays alone.
        QCOMPARE(f.book.count(), saves ? 2 : 1);
        QCOMPARE(f.addlinfo->toPlainText(), addlinfo);
        // Saved or cleared, the panel is emptied; a line break leaves it.
        QCOMPARE(f.Cmb_Patie_Name->currentText(), QString(modifiers ? "carl" : "Add New"));
    }

    void textCanBeDraggedOutOfEveryBox()
    {
        WindowFixture f;
        QVERIFY(f.open());
        QList<QLineEdit *> boxes;
        // The date edit's inner line edit is left out of the count.
        for (QLineEdit *box : f.Fra_Appoint->findChildren<QLineEdit *>())
            if (!qobject_cast<QDateEdit *>(box->parentWidget()))
                boxes << box;
        QCOMPARE(boxes.size(), 12); // eleven text boxes and the name box's own
        QVERIFY(boxes.contains(f.Cmb_Patie_Name->lineEdit()));
        for (QLineEdit *box : boxes)
            QVERIFY2(box->dragEnabled(), qPrintable(box->objectName()));
    }

    void boxesKeepTheirLengthLimits()
    {
        WindowFixture f;
        QVERIFY(f.open());
        const std::pair<QLineEdit *, int> limits[] = {
            {f.Ad1, 100}, {f.Ad2, 100}, {f.City, 50}, {f.state, 50}, {f.pincode, 10}, {f.emailid, 50},
            {f.url, 50}, {f.country, 10}, {f.homeph, 15}, {f.workph, 15}, {f.mobile1, 15}};
        for (const auto &[box, limit] : limits)
            QCOMPARE(box->maxLength(), limit);
        f.addlinfo->setPlainText(QString(300, 'x'));
        // The notes box has no maximum length of its own, yet 300 characters set are cut to 250.
        QCOMPARE(f.addlinfo->toPlainText().size(), 250);
    }

    // Blanks around the name do not count: five blanks and 48 letters pass, while a 51st letter is
    // refused with a warning and the box keeps 50.
    void nameLengthRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<QString>("kept");
        const QString fifty(50, 'N');
        QTest::newRow("50 characters") << fifty << false << fifty;
        QTest::newRow("51 characters") << fifty + "X" << true << fifty;
        const QString padded = QString(5, ' ') + QString(48, 'P');
        QTest::newRow("48 after five blanks") << padded << false << padded;
    }
    void nameLengthRule()
    {
        QFETCH(QString, typed);
        QFETCH(bool, warned);
        QFETCH(QString, kept);
        WindowFixture f;
        QVERIFY(f.open());
        f.Cmb_Patie_Name->lineEdit()->selectAll();
        QTest::keyClicks(f.Cmb_Patie_Name->lineEdit(), typed);
        QCOMPARE(f.Cmb_Patie_Name->currentText(), kept);
        QCOMPARE(f.boxes.size(), size_t(warned ? 1 : 0));
        if (warned) {
            QCOMPARE(f.boxes[0].kind, ui::BoxKind::Information);
            QCOMPARE(f.boxes[0].title, QString("Information"));
            QCOMPARE(f.boxes[0].text, QString("Name should be less than 50 characters"));
        }
    }

    // A null column leaves that box's earlier text; every non-null one, the updated date included,
    // is loaded.
    void loadContactLeavesNullColumnsAlone()
    {
        WindowFixture f;
        f.book.add({{column::name, "NULLY"}, {column::city, "Bergen"}, {column::email, QString()},
                    {column::state, "Vestland"}, {column::updated, "2009-02-03"}});
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        f.emailid->setText("kept@mail.example");
        f.state->setText("earlier");
        // The name is looked up without regard to case.
        w.load_contact("nully");
        QCOMPARE(f.Cmb_Patie_Name->currentText(), QString("NULLY"));
        QCOMPARE(f.City->text(), QString("Bergen"));
        QCOMPARE(f.emailid->text(), QString("kept@mail.example"));
        QCOMPARE(f.state->text(), QString("Vestland")); // the state is loaded too
        QCOMPARE(f.DTP_sel_date->date(), QDate(2009, 2, 3));
    }

    // Picking a choice loads it, the name selected; picking a name gone from the book loads
    // nothing but still shows it.
    void pickingANameLoadsIt_andAGoneNameChangesNothing()
    {
        WindowFixture f;
        f.book.addNamed("ANNA");
        f.book.addNamed("BOB");
        QVERIFY(f.open());
        pickName(f, "ANNA");
        // Contacts added by name get field values derived from it, such as "C-ANNA" for the city.
        QCOMPARE(f.City->text(), QString("C-ANNA"));
        QCOMPARE(f.Cmb_Patie_Name->lineEdit()->selectedText(), QString("ANNA"));

        // BOB is deleted behind the window's back: picking it loads nothing.
        store::Database db(f.book.path().toStdString(), store::Database::Mode::ReadWrite);
        // A direct delete, so the window's choices still offer BOB.
        db.exec("delete from zendrel where fvq_zd_name = 'BOB'");
        pickName(f, "BOB");
        QCOMPARE(f.City->text(), QString("C-ANNA"));
        QCOMPARE(f.Cmb_Patie_Name->currentText(), QString("BOB"));
    }

    // Typing a known name and leaving the box does not load it; only picking does.
    void typingAKnownNameLoadsNothing()
    {
        WindowFixture f;
        f.book.addNamed("ANNA");
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        f.Cmb_Patie_Name->lineEdit()->setFocus();
        f.Cmb_Patie_Name->lineEdit()->selectAll();
        QTest::keyClicks(f.Cmb_Patie_Name->lineEdit(), "ANNA");
        QTest::keyClick(f.Cmb_Patie_Name->lineEdit(), Qt::Key_Tab);
        QTRY_VERIFY(f.Ad1->hasFocus());
        QCOMPARE(f.City->text(), QString()); // not C-ANNA
    }

    void savingAContactChangedElsewhereAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(QMessageBox::No);
        QTest::newRow("yes") << int(QMessageBox::Yes);
    }
    // The loaded row changed by another program asks; No keeps the other program's city and the
    // panel as typed, Yes writes the panel's city and clears the panel.
    void savingAContactChangedElsewhereAsks()
    {
        QFETCH(int, answer);
        WindowFixture f;
        const int64_t anna = f.book.addNamed("ANNA");
        QVERIFY(f.open());
        f.w().load_contact("ANNA");
        QCOMPARE(f.City->text(), QString("C-ANNA"));
        store::Database other(f.book.path().toStdString(), store::Database::Mode::ReadWrite);
        other.exec(("update zendrel set fvq_zd_City = 'Theirs' where rowid = " + std::to_string(anna)).c_str());
        f.City->setText("Mine");
        f.answer = QMessageBox::StandardButton(answer);
        QTest::mouseClick(f.Cmd_Psave, Qt::LeftButton);

        QCOMPARE(f.boxes.size(), size_t(1));
        QCOMPARE(f.boxes[0].kind, ui::BoxKind::Confirmation);
        QCOMPARE(f.book.count(), 1);
        const QString stored = f.book.dump()[0];
        if (answer == QMessageBox::No) {
            QVERIFY(stored.contains("|Theirs|"));
            QCOMPARE(f.Cmb_Patie_Name->currentText(), QString("ANNA"));
            QCOMPARE(f.City->text(), QString("Mine"));
        } else {
            QVERIFY(stored.startsWith("ANNA|A1-ANNA|A2-ANNA|Mine|"));
            QCOMPARE(f.Cmb_Patie_Name->currentText(), QString("Add New"));
        }
    }

    // A change elsewhere to another row does not count: the loaded contact saves silently and BOB
    // keeps the other program's city.
    void aLoadedContactNobodyChangedSavesWithoutAsking()
    {
        WindowFixture f;
        f.book.addNamed("ANNA");
        const int64_t bob = f.book.addNamed("BOB");
        QVERIFY(f.open());
        f.w().load_contact("ANNA");
        // Another program changes another contact meanwhile.
        store::Database other(f.book.path().toStdString(), store::Database::Mode::ReadWrite);
        other.exec(("update zendrel set fvq_zd_City = 'Theirs' where rowid = " + std::to_string(bob)).c_str());
        f.City->setText("Mine");
        QTest::mouseClick(f.Cmd_Psave, Qt::LeftButton);
        QVERIFY(f.boxes.empty());
        const QStringList rows = f.book.dump();
        QVERIFY(rows[0].startsWith("ANNA|A1-ANNA|A2-ANNA|Mine|"));
        QVERIFY(rows[1].contains("|Theirs|"));
    }

    // Two contacts of one name: a Save of the one loaded writes that row,
    // asking nothing; the same name typed over the other asks first.
    void aSaveOfALoadedNamesakeWritesTheRowLoaded_data()
    {
        QTest::addColumn<int>("loadedRow");
        QTest::newRow("first") << 0;
        QTest::newRow("second") << 1;
    }
    void aSaveOfALoadedNamesakeWritesTheRowLoaded()
    {
        QFETCH(int, loadedRow);
        WindowFixture f;
        const std::vector<int64_t> ids = f.book.addNamed(QStringList{"ANNA SCHMIDT", "ANNA SCHMIDT"});
        QVERIFY(f.open());
        ContactListModel *model = f.w().listModel();
        // The list row holding the wanted id is selected, whatever order the namesakes are shown
        // in, and Edit loads it.
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->shown(r).id == ids[size_t(loadedRow)])
                f.LV_Appoint->setCurrentIndex(model->index(r, 0));
        f.mnuEdit->trigger();
        f.mobile1->setText("999");
        QTest::mouseClick(f.Cmd_Psave, Qt::LeftButton);

        QVERIFY(f.boxes.empty());
        const QStringList rows = f.book.dump();
        QCOMPARE(rows.size(), 2);
        // Only the loaded namesake gets the new mobile number.
        QVERIFY2(rows[loadedRow].contains("|999|"), qPrintable(rows[loadedRow]));
        QVERIFY2(!rows[1 - loadedRow].contains("|999|"), qPrintable(rows[1 - loadedRow]));

        // Typed, not loaded: the question, and Go back writes nothing.
        fillPanel(f, "anna schmidt");
        // Cancel answers the three-way question with Go back.
        f.answer = QMessageBox::Cancel;
        QTest::mouseClick(f.Cmd_Psave, Qt::LeftButton);
        QCOMPARE(f.boxes.size(), size_t(1));
        // Nothing stored changes.
        QCOMPARE(f.book.dump(), rows);
    }

    // The loaded row deleted by another program: a Save asks, and Yes puts
    // the contact back rather than changing its namesake.
    void aSaveOfALoadedContactDeletedElsewhereAddsItBack()
    {
        WindowFixture f;
        f.book.addNamed(QStringList{"ANNA", "ANNA"});
        QVERIFY(f.open());
        // The second namesake is loaded, then its row deleted under the window.
        f.LV_Appoint->setCurrentIndex(f.w().listModel()->index(1, 0));
        f.mnuEdit->trigger();
        store::Database other(f.book.path().toStdString(), store::Database::Mode::ReadWrite);
        const int64_t loaded = f.w().listModel()->shown(1).id;
        other.exec(("delete from zendrel where rowid = " + std::to_string(loaded)).c_str());
        f.City->setText("Mine");
        QTest::mouseClick(f.Cmd_Psave, Qt::LeftButton);

        QCOMPARE(f.boxes.size(), size_t(1));
        QCOMPARE(f.boxes[0].kind, ui::BoxKind::Confirmation);
        const QStringList rows = f.book.dump();
        QCOMPARE(rows.size(), 2);
        // The namesake that was not loaded keeps its city; the panel's entry is added as a new
        // row.
        QVERIFY(rows[0].startsWith("ANNA|A1-ANNA|A2-ANNA|C-ANNA|"));
        QVERIFY(rows[1].startsWith("ANNA|A1-ANNA|A2-ANNA|Mine|"));
    }

    void clearEmptiesEveryBoxAndKeepsTheDate()
    {
        WindowFixture f;
        QVERIFY(f.open());
        fillPanel(f, "DORA");
        QTest::mouseClick(f.cmdRefrsh, Qt::LeftButton);
        QCOMPARE(f.Cmb_Patie_Name->currentText(), QString("Add New"));
        for (QWidget *box : twelveBoxes(f))
            QVERIFY2(textOf(box).isEmpty(), qPrintable(textOf(box)));
        // Clear empties every box but keeps the date, and stores nothing.
        QCOMPARE(f.DTP_sel_date->date(), QDate(2011, 7, 9));
        QCOMPARE(f.book.count(), 0);
    }

    void aFailedSaveKeepsThePanel()
    {
        WindowFixture f;
        QVERIFY(f.open());
        store::Database db(f.book.path().toStdString(), store::Database::Mode::ReadWrite);
        // The trigger makes every insert fail with this message, so the save reaches the store
        // error path.
        db.exec("create trigger refuse before insert on zendrel begin select raise(abort, 'disk says no'); end");
        fillPanel(f, "EVA");
        QTest::mouseClick(f.Cmd_Psave, Qt::LeftButton);
        QCOMPARE(f.boxes.size(), size_t(1));
        QCOMPARE(f.boxes[0].kind, ui::BoxKind::Plain);
        QVERIFY(f.boxes[0].text.contains("disk says no"));
        // The panel still holds the name and boxes as typed.
        QCOMPARE(f.Cmb_Patie_Name->currentText(), QString("EVA"));
        QCOMPARE(f.City->text(), QString("Oslo"));
        // A failed save shows no progress.
        QVERIFY(!f.prog_save1->isVisible());
    }
};

QTEST_MAIN(TestContactEntry)
#include "test_contact_entry.moc"
