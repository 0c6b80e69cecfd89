#include "main_window/frm_appointment.h"

#include "main_window/book_follower.h"
#include "main_window/after_first_paint.h"
#include "main_window/companion_windows.h"
#include "main_window/contact_commands.h"
#include "main_window/contact_details.h"
#include "main_window/contact_list_model.h"
#include "main_window/entry_panel.h"
#include "main_window/enter_key.h"
#include "main_window/help_page.h"
#include "main_window/list_look.h"
#include "main_window/list_keys.h"
#include "main_window/list_mouse.h"
#include "main_window/list_sort.h"
#include "main_window/name_choices.h"
#include "main_window/outside_links.h"
#include "main_window/save_decision.h"
#include "main_window/search_box.h"
#include "main_window/startup_conversion.h"
#include "main_window/undo_command.h"
#include "main_window/undo_steps.h"
#include "main_window/window_colours.h"
#include "store/contact_book.h"
#include "ui/look.h"
#include "ui/message_boxes.h"
#include "ui/progress_pulse.h"
#include "ui/window_setup.h"

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QTableView>

#include <tuple>

using ui::placeTwips;

namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &caption, int l, int t, int w, int h)
{
    auto *b = ui::placed(ui::named(new QPushButton(caption, parent), name), l, t, w, h);
    b->setAutoDefault(true); // a focused button takes its own Enter
    return b;
}

} // namespace

frm_appointment::frm_appointment(const QString &programFolder, QWidget *parent)
    : QWidget(parent), appointments_(std::make_unique<store::AppointmentsClass>(programFolder))
{
    createControls();
    createConnections();
    createKeys();
    list_->sortByColumn(restoreListLook(LV_Appoint));
}

frm_appointment::~frm_appointment() = default;

void frm_appointment::createControls()
{
    setWindowTitle(QStringLiteral("Zendrel"));
    setWindowIcon(ui::programIcon());
    setFont(ui::sansSerif());
    resize(ui::px(11880), ui::px(8595));
    setMinimumSize(size());

    Frame1 = ui::named(new QFrame(this), "Frame1");
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Plain);
    placeTwips(Frame1, 120, 0, 11775, 9015);
    designedFrame_ = Frame1->size();

    panel_ = new EntryPanel(Frame1);
    names_ = new NameChoices(this);
    panel_->setNameChoices(names_);

    Cmd_Psave = button(Frame1, "Cmd_Psave", tr("&Save"), 1440, 5280, 1455, 375);
    Command1 = button(Frame1, "Command1", tr("E&xit"), 2970, 5280, 1455, 375);
    cmdRefrsh = button(Frame1, "cmdRefrsh", tr("&Clear"), 4470, 5280, 1455, 375);
    cmd_report = button(Frame1, "cmd_report", tr("Print Zendrel"), 9360, 5250, 1635, 315);
    Backup = button(Frame1, "Backup", tr("Backup/Restore"), 9480, 3120, 1935, 375);
    Command2 = button(Frame1, "Command2", tr("Pay for it Now!"), 9480, 3720, 1935, 375);
    cmdImport = button(Frame1, "cmdImport", tr("&Import..."), 9480, 4200, 1935, 375);
    cmdExport = button(Frame1, "cmdExport", tr("Ex&port..."), 9480, 4680, 1935, 375);
    // Between the home page link and Backup/Restore, where the column of commands has room.
    cmdSync = button(Frame1, "cmdSync", tr("S&ync..."), 9480, 2700, 1935, 375);
    Cmd_Psave->setDefault(true);
    // Left of Save, beneath the panel, where the row of commands has room.
    cmdUndo = button(Frame1, "cmdUndo", tr("Undo"), 120, 5280, 1200, 375);
    cmdUndo->setEnabled(false);

    createList();
    // In the row of commands between Clear and "Print Zendrel", right above the list.
    txtSearch = ui::placed(ui::named(new SearchBox(list_, Frame1), "txtSearch"), 6090, 5280, 3150, 315);

    prog_save1 = ui::named(new QProgressBar(Frame1), "prog_save1");
    prog_save1->setRange(0, 100);
    prog_save1->setTextVisible(false);
    placeTwips(prog_save1, 1080, 8640, 6135, 255);
    // Runs from the start with its designed interval; the load step sets
    // the pulse's own, so the first pulse runs hidden.
    auto *Timer1 = ui::named(new QTimer(this), "Timer1");
    Timer1->setInterval(360);
    Timer1->start();
    pulse_ = new ui::ProgressPulse(prog_save1, Timer1, this);

    Label5 = ui::label(Frame1, "Label5", QStringLiteral("Zendrel"), 3720, 120, 4695, 495, Qt::AlignLeft);
    Label5->setFont(ui::sansSerif(18, true));
    Image2 = ui::placed(ui::named(new QLabel(Frame1), "Image2"), 9600, 240, 1845, 1680);
    Image2->setPixmap(ui::logoPicture());
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2 = ui::label(Frame1, "Label2", tr("Contacts made easy"), 9000, 2040, 2415, 255);
    Label2->setFont(ui::sansSerif(8.25, true));
    Label6 = ui::label(Frame1, "Label6", QString::fromLatin1(OutsideLinks::kHomePage), 9480, 2280, 1935, 375,
                       Qt::AlignLeft);
    Label6->setFont(ui::comicSans(9.75, true, true));
    Label6->setCursor(ui::handCursor());
    Label6->setToolTip(tr("Click here to View our Home Page"));

    // Labels and pictures are drawn on their container, beneath the boxes
    // and frames that overlap them.
    for (QLabel *l : Frame1->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        l->lower();

    mnuDel = ui::named(new QMenu(tr("Delet"), this), "mnuDel");
    ui::named(mnuDel->addAction(tr("Edit")), "mnuEdit");
    ui::named(mnuDel->addAction(tr("Delete")), "mnuDelt");
    ui::named(mnuDel->addAction(tr("&Import...")), "mnuImport");
    ui::named(mnuDel->addAction(tr("Ex&port...")), "mnuExport");
    ui::named(mnuDel->addAction(tr("D&uplicates...")), "mnuDuplicates");

    ui::focusOrder(panel_->focusChain() + QList<QWidget *>{Cmd_Psave, Command1, cmdRefrsh, cmd_report, LV_Appoint,
                                                             Backup, Command2, cmdImport, cmdExport, cmdSync});
    QWidget::setTabOrder(cmdRefrsh, cmdUndo);
    QWidget::setTabOrder(cmdUndo, cmd_report);
    QWidget::setTabOrder(cmd_report, txtSearch);
    QWidget::setTabOrder(txtSearch, LV_Appoint);
}

void frm_appointment::createList()
{
    list_ = new ContactListModel(this);
    LV_Appoint = ui::placed(ui::named(new QTableView(Frame1), "LV_Appoint"), 120, 5760, 11535, 2775);
    LV_Appoint->setAccessibleName(tr("Contacts"));
    LV_Appoint->setModel(list_);
    setUpListLook(LV_Appoint);
}

void frm_appointment::createConnections()
{
    connect(panel_, &EntryPanel::namePicked, this, &frm_appointment::load_contact);
    connect(panel_, &EntryPanel::dateChanged, this, [this] { follower_->dateChanged(); });
    connect(Cmd_Psave, &QPushButton::clicked, this, &frm_appointment::Cmd_Psave_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    // Clear empties every box, e-mail and web site too, so nothing slips into
    // the next contact; the date stays.
    connect(cmdRefrsh, &QPushButton::clicked, this, &frm_appointment::reset_panel);
    connect(cmd_report, &QPushButton::clicked, this, [this] { companions_->openReport(); });
    connect(Backup, &QPushButton::clicked, this, [this] { companions_->openBackup(); });
    new OutsideLinks(this, Label6, Command2);
    new ListSort(LV_Appoint, list_);
    connect(mnuDel->actions().at(0), &QAction::triggered, this, &frm_appointment::Edit_fun);
    connect(mnuDel->actions().at(1), &QAction::triggered, this, &frm_appointment::delete_fun);
    connect(new ListKeys(LV_Appoint, mnuDel), &ListKeys::deletePressed, this, &frm_appointment::delete_fun);
    connect(new ListMouse(LV_Appoint, mnuDel), &ListMouse::doubleClicked, this, &frm_appointment::Edit_fun);
    follower_ = new BookFollower(this, *LV_Appoint, *list_, *names_, *panel_);
    connect(cmdSync, &QPushButton::clicked, this, [this] { companions_->openSync(); });
    connect(mnuDel->findChild<QAction *>(QStringLiteral("mnuDuplicates")), &QAction::triggered, this,
            [this] { companions_->openDuplicates(); });
    for (auto [control, entry, import] : {std::tuple{cmdImport, "mnuImport", true}, std::tuple{cmdExport, "mnuExport", false}}) {
        connect(control, &QPushButton::clicked, this, [this, import] { companions_->openExchange(import); });
        connect(mnuDel->findChild<QAction *>(QLatin1String(entry)), &QAction::triggered, this,
                [this, import] { companions_->openExchange(import); });
    }

    new EnterKey(this, Cmd_Psave, txtSearch, LV_Appoint);
}

void frm_appointment::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Back in the window: show what another program or copy changed meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        follower_->refreshOnReturn();
}

void frm_appointment::createKeys()
{
    ui::giveKey(cmd_report, Qt::CTRL | Qt::Key_P);
    ui::giveKey(Backup, Qt::ALT | Qt::Key_B);
    ui::giveKey(Command2, Qt::ALT | Qt::Key_N);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { ui::information(this, helpPage(helpCommands()), tr("Zendrel Help")); });
    // Edit loads over the panel: only from the list, where its row is chosen.
    QAction *edit = mnuDel->actions().at(0);
    edit->setShortcut(Qt::CTRL | Qt::Key_E);
    edit->setShortcutContext(Qt::WidgetShortcut);
    LV_Appoint->addAction(edit);
    // The duplicates window opens from anywhere in the window.
    QAction *duplicates = mnuDel->findChild<QAction *>(QStringLiteral("mnuDuplicates"));
    duplicates->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_D);
    addAction(duplicates);
}

QList<HelpCommand> frm_appointment::helpCommands() const
{
    // Each button's key is the one its caption marks, or the one it was given.
    const auto key = [](const QPushButton *b) { return b->shortcut(); };
    return {
        {Cmd_Psave->text(), key(Cmd_Psave),
         QT_TRANSLATE_NOOP("HelpPage", "adds the contact of a new name, or changes the contact of that name; Enter "
                                       "does the same. Ctrl+Enter starts a new line in Additional Info.")},
        {Command1->text(), key(Command1), QT_TRANSLATE_NOOP("HelpPage", "closes the window.")},
        {cmdRefrsh->text(), key(cmdRefrsh), QT_TRANSLATE_NOOP("HelpPage", "empties the boxes.")},
        {cmdUndo->text(), QKeySequence::Undo,
         QT_TRANSLATE_NOOP("HelpPage", "puts back the last Delete, Save, import, sync, merge or restore, step by step.")},
        {tr("Find"), QKeySequence::Find,
         QT_TRANSLATE_NOOP("HelpPage", "the list shows only the contacts that hold every word typed; Escape shows "
                                       "them all again.")},
        {cmd_report->text(), key(cmd_report),
         QT_TRANSLATE_NOOP("HelpPage", "shows every contact as a report, to print or to save as a PDF file.")},
        {Backup->text(), key(Backup),
         QT_TRANSLATE_NOOP("HelpPage", "copies the address book out to a file, or a copy back in.")},
        {cmdImport->text(), key(cmdImport), QT_TRANSLATE_NOOP("HelpPage", "reads contacts from vCard or CSV files.")},
        {cmdExport->text(), key(cmdExport), QT_TRANSLATE_NOOP("HelpPage", "writes every contact to one file.")},
        {cmdSync->text(), key(cmdSync),
         QT_TRANSLATE_NOOP("HelpPage", "keeps the address book in step with a contacts server.")},
        {Command2->text(), key(Command2), QT_TRANSLATE_NOOP("HelpPage", "offers a page for a voluntary payment.")},
        {Label6->text(), OutsideLinks::kHomePageKey,
         QT_TRANSLATE_NOOP("HelpPage", "opens the maker's home page in the web browser.")},
    };
}

void frm_appointment::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The frame takes what the window has beyond the designed layout, with
    // its left margin on the right too. The list grows with it and the
    // progress bar stays beneath the list; every other control keeps its place.
    const QSize frame = (size() - QSize(2 * Frame1->x(), Frame1->y())).expandedTo(designedFrame_);
    const QSize grown = frame - Frame1->size();
    Frame1->resize(frame);
    LV_Appoint->resize(LV_Appoint->size() + grown);
    prog_save1->move(prog_save1->pos() + QPoint(0, grown.height()));
}

void frm_appointment::closeEvent(QCloseEvent *event)
{
    keepListLook(LV_Appoint, list_->sortColumn());
    QWidget::closeEvent(event);
    // The report's preview stays while it is open.
    if (companions_)
        companions_->closeWithWindow();
}

bool frm_appointment::load()
{
    const QString notConverted = StartUpConversion::offer(this, appointments_->databasePath());
    if (!notConverted.isEmpty() || appointments_->Conopen() == store::AppointmentsClass::kGeneralFailure) {
        ui::information(this, tr("Data base server may be not running or wrong parameters for user "
                                  "id,password or service")
                                  + u'\n' + QDir::toNativeSeparators(appointments_->databasePath()) + QStringLiteral(": ")
                                  + (notConverted.isEmpty() ? appointments_->lastErrorText() : notConverted));
        return false;
    }
    book_ = std::make_unique<store::ContactBook>(appointments_->cn().database());
    follower_->follow(*book_, appointments_->databasePath());
    undo_ = new UndoSteps(*book_, appointments_->databasePath(), this);
    undoCommand_ = new UndoCommand(this, cmdUndo, *undo_, *book_, *follower_);
    contacts_ = std::make_unique<ContactCommands>(*LV_Appoint, *list_, *panel_, *follower_, *book_, *undo_);
    new DetailsCommand(*LV_Appoint, *list_, *book_, *follower_, *mnuDel);
    companions_ = std::make_unique<CompanionWindows>(this, *appointments_, *book_, *undo_, *undoCommand_);
    applyWindowColours(this, {Label5, Label6, Image2}); // the title and the home page link are transparent
    pulse_->prepare(100, 10);
    panel_->setDate(QDate::currentDate()); // the list is filled next
    // The list's rows are read (by two threads for a large book) and put in
    // order; the name choices are the list's own distinct names.
    follower_->fill();
    panel_->setNameText(EntryPanel::tr(EntryPanel::kAddNew));
    colourSlogan(Label2);
    return true;
}

void frm_appointment::showLoaded()
{
    showMaximized();
    activateWindow();
    panel_->focusName();
    new AfterFirstPaint(this, [this] { startAfterShown(); });
}

void frm_appointment::startAfterShown()
{
    // The name index (a lookup would read it first otherwise) and the
    // check, which reads the whole file, each on a thread of its own.
    book_->prepare();
    book_->checkInBackground();
    undo_->removeEarlierCopies();
    companions_->startSync();
}

void frm_appointment::patieName() { follower_->offerNames(); }

void frm_appointment::list_values() { follower_->fill(); }

void frm_appointment::load_contact(const QString &name) { contacts_->loadNamed(name); }

void frm_appointment::reset_panel() { panel_->clear(); }

void frm_appointment::Edit_fun() { contacts_->loadSelected(); }

void frm_appointment::delete_fun() { contacts_->deleteSelected(); }

void frm_appointment::Cmd_Psave_Click()
{
    if (!SaveDecision(this, *book_, *undo_).save(panel_->entry(), panel_->loaded()))
        return; // the panel keeps what was typed
    reset_panel();
    pulse_->start();
    panel_->focusName(); // "Add New" selected, so the next name replaces it
}

frm_backup *frm_appointment::backupWindow() const { return companions_ ? companions_->backup() : nullptr; }

exchange::ExchangeWindow *frm_appointment::exchangeWindow() const
{
    return companions_ ? companions_->exchange() : nullptr;
}

frm_sync *frm_appointment::syncWindow() const { return companions_ ? companions_->sync() : nullptr; }

report::PrintCommand *frm_appointment::printCommand() const { return companions_ ? companions_->print() : nullptr; }

void frm_appointment::openImport(const QString &path) { companions_->openImport(path); }
