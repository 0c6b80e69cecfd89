#include "main_window/frm_appointment.h"

#include "main_window/contact_list_model.h"
#include "backup/frm_backup.h"
#include "report/print_command.h"
#include "store/contact_table.h"
#include "ui/launcher.h"
#include "ui/look.h"
#include "ui/message_boxes.h"
#include "ui/progress_pulse.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringListModel>
#include <QTimer>
#include <QTreeView>

#include <future>

using namespace store::contacts;
using ui::placeTwips;

const QString frm_appointment::kPaymentAddress = QStringLiteral(
    "https://pay.zendrel.example/purchase.asp?m=6F1C2A9E4B7D40E8A3C5D9F01B2E7A64&u=C08D3E51F7A2496B8E0D4C6A1F3B5E97");
const QString frm_appointment::kPaymentPrompt = QStringLiteral(
    "Zendrel is absolutely free - no strigns attached - tool. However, if you are happy with this and "
    "feel that this tool deserves $9.95, you can pay by clicking Yes-ButtonYou will be offered to download "
    "a free Horavel tool for managing your appointments efficiently in token of our appreciation of your "
    "goodwill gesture - Thank You!");

namespace {

constexpr int kNameLimit = 50;
constexpr int kAddlInfoLimit = 250;

// Colour settings of the load step.
constexpr uint32_t kLabelBack = 0x8000000F;
constexpr uint32_t kLabelText = 0x80000012;
constexpr uint32_t kBoxBack = 0x80000005;
constexpr uint32_t kBoxText = 0x80000008;
constexpr uint32_t kButtonBack = 0x8000000F;
constexpr uint32_t kSloganBlue = 0x00C00000;

QLabel *label(QWidget *parent, const QString &text, int l, int t, int w, int h,
              Qt::Alignment align = Qt::AlignRight)
{
    auto *lbl = ui::placed(new QLabel(text, parent), l, t, w, h);
    lbl->setAlignment(align | Qt::AlignTop);
    return lbl;
}

QLineEdit *textBox(QWidget *parent, int maxLength, int l, int t, int w, int h)
{
    auto *box = ui::placed(new QLineEdit(parent), l, t, w, h);
    box->setMaxLength(maxLength);
    return box;
}

QPushButton *button(QWidget *parent, const QString &caption, int l, int t, int w, int h)
{
    return ui::placed(new QPushButton(caption, parent), l, t, w, h);
}

void setColours(QWidget *w, QPalette::ColorRole back, uint32_t backValue, QPalette::ColorRole fore,
                uint32_t foreValue)
{
    QPalette palette = w->palette();
    palette.setColor(back, ui::colourOf(backValue));
    if (fore != QPalette::NoRole)
        palette.setColor(fore, ui::colourOf(foreValue));
    w->setPalette(palette);
}

} // namespace

frm_appointment::frm_appointment(const QString &programFolder, QWidget *parent)
    : QWidget(parent), appointments_(std::make_unique<store::AppointmentsClass>(programFolder))
{
    createControls();
    createConnections();
    setTabOrderChain();
}

frm_appointment::~frm_appointment()
{
    delete backupWindow_; // it works on this window's store
}

void frm_appointment::createControls()
{
    setWindowTitle(QStringLiteral("Zendrel"));
    setWindowIcon(ui::programIcon());
    setFont(ui::sansSerif());
    resize(ui::px(11880), ui::px(8595));

    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Plain);
    placeTwips(Frame1, 120, 0, 11775, 9015);

    createEntryPanel();

    Cmd_Psave = button(Frame1, tr("&Save"), 1440, 5280, 1455, 375);
    Command1 = button(Frame1, tr("E&xit"), 2970, 5280, 1455, 375);
    cmdRefrsh = button(Frame1, tr("&Clear"), 4470, 5280, 1455, 375);
    cmd_report = button(Frame1, tr("Print Zendrel"), 9360, 5250, 1635, 315);
    Backup = button(Frame1, tr("Backup/Restore"), 9480, 3120, 1935, 375);
    Command2 = button(Frame1, tr("Pay for it Now!"), 9480, 3720, 1935, 375);
    Cmd_Psave->setDefault(true);

    createList();

    prog_save1 = new QProgressBar(Frame1);
    prog_save1->setRange(0, 100);
    prog_save1->setTextVisible(false);
    placeTwips(prog_save1, 1080, 8640, 6135, 255);
    // Runs from the start with its designed interval; the load step sets
    // the pulse's own, so the first pulse runs hidden.
    Timer1 = new QTimer(this);
    Timer1->setInterval(360);
    Timer1->start();
    pulse_ = new ui::ProgressPulse(prog_save1, Timer1, this);

    Label5 = label(Frame1, QStringLiteral("Zendrel"), 3720, 120, 4695, 495, Qt::AlignLeft);
    Label5->setFont(ui::sansSerif(18, true));
    Image2 = new QLabel(Frame1);
    Image2->setPixmap(ui::logoPicture());
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(Image2, 9600, 240, 1845, 1680);
    Label2 = label(Frame1, tr("Contacts made easy"), 9000, 2040, 2415, 255);
    Label2->setFont(ui::sansSerif(8.25, true));
    Label6 = label(Frame1, QString::fromLatin1(kHomePage), 9480, 2280, 1935, 375, Qt::AlignLeft);
    Label6->setFont(ui::comicSans(9.75, true, true));
    Label6->setCursor(ui::handCursor());
    Label6->setToolTip(tr("Click here to View our Home Page"));

    // Labels and pictures are drawn on their container, beneath the boxes
    // and frames that overlap them.
    for (QLabel *l : Frame1->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        l->lower();

    mnuDel = new QMenu(tr("Delet"), this);
    mnuEdit = mnuDel->addAction(tr("Edit"));
    mnuDelt = mnuDel->addAction(tr("Delete"));
}

void frm_appointment::createEntryPanel()
{
    Fra_Appoint = new QGroupBox(tr("Details Entry"), Frame1);
    placeTwips(Fra_Appoint, 720, 600, 8655, 4335);
    Fra_Appoint->setFont(ui::sansSerif(9.75, true));
    QWidget *f = Fra_Appoint;

    lbl_patient = label(f, tr("Name of Person"), 120, 240, 1095, 375);
    Cmb_Patie_Name = new QComboBox(f);
    Cmb_Patie_Name->setEditable(true);
    Cmb_Patie_Name->setInsertPolicy(QComboBox::NoInsert);
    Cmb_Patie_Name->setCompleter(nullptr);
    // Only a pick from the list loads a contact: leaving the box with a known
    // name typed in it must not load that contact over the other boxes.
    disconnect(Cmb_Patie_Name->lineEdit(), &QLineEdit::editingFinished, Cmb_Patie_Name, nullptr);
    names_ = new QStringListModel(this);
    Cmb_Patie_Name->setModel(names_);
    // A long list of names stays quick to open.
    auto *popup = new QListView(Cmb_Patie_Name);
    popup->setUniformItemSizes(true);
    Cmb_Patie_Name->setView(popup);
    placeTwips(Cmb_Patie_Name, 1320, 240, 3735, 315);

    Label9 = label(f, tr("Address"), 120, 840, 1095, 255);
    Ad1 = textBox(f, 100, 1320, 600, 3735, 375);
    Ad2 = textBox(f, 100, 1320, 960, 3735, 375);
    Label10 = label(f, tr("City / Town"), 120, 1440, 1095, 375);
    City = textBox(f, 50, 1320, 1320, 3735, 375);
    Label12 = label(f, tr("State"), 360, 1800, 855, 255);
    state = textBox(f, 50, 1320, 1680, 2535, 285);
    Label11 = label(f, tr("Zip"), 600, 2040, 615, 255);
    pincode = textBox(f, 10, 1320, 2040, 1935, 285);
    Label14 = label(f, tr("Email id"), 240, 2400, 975, 255);
    emailid = textBox(f, 50, 1320, 2400, 3735, 375);
    Label15 = label(f, tr("Web Site URL"), 120, 2760, 1095, 255);
    url = textBox(f, 50, 1320, 2760, 3735, 375);
    Label3 = label(f, tr("Additional Info"), 120, 3360, 1095, 375);
    addlinfo = new QPlainTextEdit(f);
    addlinfo->setTabChangesFocus(true);
    placeTwips(addlinfo, 1320, 3360, 6255, 855);
    Label4 = label(f, tr("Phone Numbers"), 5640, 240, 2655, 255, Qt::AlignLeft);
    Label13 = label(f, tr("Country Code"), 5640, 480, 1095, 255);
    country = textBox(f, 10, 6840, 480, 1095, 375);
    Label8 = label(f, tr("Home Phone"), 5640, 960, 1095, 255);
    homeph = textBox(f, 15, 6840, 960, 1695, 285);
    lblphone = label(f, tr(" Work Phone "), 5640, 1320, 1095, 255);
    workph = textBox(f, 15, 6840, 1320, 1695, 315);
    Label1 = label(f, tr("Mobile"), 6000, 1800, 735, 255);
    mobile1 = textBox(f, 15, 6840, 1680, 1755, 315);
    lbl_date = label(f, tr("Updated on"), 5760, 2160, 1095, 255);
    DTP_sel_date = new QDateEdit(f);
    DTP_sel_date->setCalendarPopup(true);
    DTP_sel_date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    DTP_sel_date->setMinimumDate(QDate(2004, 1, 1));
    placeTwips(DTP_sel_date, 6960, 2040, 1575, 375);

    // The group box's bold caption font is its own; its controls use the
    // window's font, the phone heading in bold.
    for (QWidget *child : Fra_Appoint->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setFont(ui::sansSerif());
    Label4->setFont(ui::sansSerif(8.25, true));
}

void frm_appointment::createList()
{
    list_ = new ContactListModel(this);
    LV_Appoint = new QTreeView(Frame1);
    LV_Appoint->setModel(list_);
    LV_Appoint->setRootIsDecorated(false);
    LV_Appoint->setItemsExpandable(false);
    LV_Appoint->setUniformRowHeights(true);
    LV_Appoint->setAllColumnsShowFocus(true);
    LV_Appoint->setSelectionMode(QAbstractItemView::SingleSelection);
    LV_Appoint->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV_Appoint->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV_Appoint->setContextMenuPolicy(Qt::CustomContextMenu);
    LV_Appoint->header()->setSectionsClickable(true);
    LV_Appoint->header()->setStretchLastSection(false);
    LV_Appoint->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 0; c < ContactListModel::kColumns; ++c)
        LV_Appoint->setColumnWidth(c, ui::px(ContactListModel::kWidths[c]));
    QPalette palette = LV_Appoint->palette();
    palette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
    palette.setColor(QPalette::Text, ui::colourOf(0x80000008));
    LV_Appoint->setPalette(palette);
    placeTwips(LV_Appoint, 120, 5760, 11535, 2775);
}

QList<QLineEdit *> frm_appointment::textBoxes() const
{
    return {Ad1, Ad2, City, state, pincode, emailid, url, country, homeph, workph, mobile1};
}

void frm_appointment::createConnections()
{
    connect(Cmb_Patie_Name, &QComboBox::editTextChanged, this, &frm_appointment::Cmb_Patie_Name_Change);
    connect(Cmb_Patie_Name, &QComboBox::activated, this, &frm_appointment::Cmb_Patie_Name_Click);
    connect(Cmd_Psave, &QPushButton::clicked, this, &frm_appointment::Cmd_Psave_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdRefrsh, &QPushButton::clicked, this, &frm_appointment::cmdRefrsh_Click);
    connect(cmd_report, &QPushButton::clicked, this, &frm_appointment::cmd_report_Click);
    connect(Backup, &QPushButton::clicked, this, &frm_appointment::Backup_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_appointment::Command2_Click);
    connect(addlinfo, &QPlainTextEdit::textChanged, this, &frm_appointment::limitAddlinfo);
    connect(LV_Appoint->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        const int row = selectedRow();
        const int64_t selected = row >= 0 ? list_->rowid(row) : 0;
        list_->sortByColumn(column);
        for (int r = 0; row >= 0 && r < list_->rowCount(); ++r)
            if (list_->rowid(r) == selected)
                LV_Appoint->setCurrentIndex(list_->index(r, 0));
    });
    connect(LV_Appoint, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { mnuDel->popup(LV_Appoint->viewport()->mapToGlobal(pos)); });
    connect(LV_Appoint, &QAbstractItemView::doubleClicked, this, &frm_appointment::Edit_fun);
    connect(mnuEdit, &QAction::triggered, this, &frm_appointment::Edit_fun);
    connect(mnuDelt, &QAction::triggered, this, &frm_appointment::delete_fun);
    connect(DTP_sel_date, &QDateEdit::dateChanged, this, &frm_appointment::DTP_sel_date_Change);

    Label6->installEventFilter(this);
    // Enter anywhere in the entry panel presses Save.
    Cmb_Patie_Name->lineEdit()->installEventFilter(this);
    Cmb_Patie_Name->installEventFilter(this);
    for (QLineEdit *box : textBoxes())
        box->installEventFilter(this);
    DTP_sel_date->installEventFilter(this);
    addlinfo->installEventFilter(this);
}

void frm_appointment::setTabOrderChain()
{
    ui::focusOrder({Cmb_Patie_Name, Ad1, Ad2, City, state, pincode, emailid, url, country, homeph, workph,
                    mobile1, DTP_sel_date, addlinfo, Cmd_Psave, Command1, cmdRefrsh, cmd_report, LV_Appoint,
                    Backup, Command2});
}

bool frm_appointment::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label6 && event->type() == QEvent::MouseButtonRelease) {
        Label6_Click();
        return true;
    }
    if (event->type() == QEvent::FocusIn && (watched == Cmb_Patie_Name || watched == Cmb_Patie_Name->lineEdit())) {
        // Got focus: the whole name is selected, ready to be typed over.
        QTimer::singleShot(0, Cmb_Patie_Name->lineEdit(), &QLineEdit::selectAll);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (watched == addlinfo && (key->modifiers() & Qt::ControlModifier)) {
        addlinfo->insertPlainText(QStringLiteral("\n"));
        return true;
    }
    Cmd_Psave->click();
    return true;
}

void frm_appointment::applyColours()
{
    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<QLabel *>(w) || qobject_cast<QGroupBox *>(w) || w == Frame1) {
            setColours(w, QPalette::Window, kLabelBack, QPalette::WindowText, kLabelText);
        } else if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                   qobject_cast<QPlainTextEdit *>(w)) {
            if (qobject_cast<QLineEdit *>(w) && qobject_cast<QAbstractSpinBox *>(w->parent()))
                continue; // the date picker keeps its own colours
            if (qobject_cast<QLineEdit *>(w) && w->parent() == Cmb_Patie_Name)
                continue;
            setColours(w, QPalette::Base, kBoxBack, QPalette::Text, kBoxText);
        } else if (qobject_cast<QPushButton *>(w)) {
            setColours(w, QPalette::Button, kButtonBack, QPalette::NoRole, 0);
        }
    }
    // The title and the home page link have transparent backgrounds.
    for (QLabel *l : findChildren<QLabel *>())
        l->setAutoFillBackground(l != Label5 && l != Label6 && l != Image2);
}

bool frm_appointment::load()
{
    if (appointments_->Conopen() == store::AppointmentsClass::kGeneralFailure) {
        ui::information(this, QStringLiteral("Data base server may be not running or wrong parameters for user "
                                             "id,password or service"));
        return false;
    }
    applyColours();
    pulse_->prepare(100, 10);
    {
        // Setting today's date is not a change by the user: the list is filled next.
        const QSignalBlocker quiet(DTP_sel_date);
        DTP_sel_date->setDate(QDate::currentDate());
    }
    // The list's rows are read first (by two threads for a large book); the
    // name choices are then read on a connection of their own while the
    // list is put in order here, so a large book opens in about the time
    // of its list.
    ListRead list = readList();
    auto names = std::async(std::launch::async, [path = appointments_->databasePath().toStdString()] {
        store::Connection cn;
        try {
            cn.Open(path);
        } catch (const store::StoreError &e) {
            return NameChoices{{}, QString::fromStdString(e.what())};
        }
        return readNameChoices(cn);
    });
    showList(std::move(list));
    showNameChoices(names.get());
    setColours(Label2, QPalette::Window, kLabelBack, QPalette::WindowText, kSloganBlue);
    return true;
}

void frm_appointment::showLoaded()
{
    showMaximized();
    activateWindow();
    Cmb_Patie_Name->setFocus();
}

frm_appointment::NameChoices frm_appointment::readNameChoices(store::Connection &cn)
{
    NameChoices choices;
    try {
        store::Recordset rs;
        rs.Open(store::contacts::names(), cn);
        for (; !rs.Eof(); rs.MoveNext()) {
            auto name = rs.field(column::name);
            if (!name)
                throw store::StoreError(-1, "A contact without a name was found; the name choices stop there.");
            choices.names << *name;
        }
    } catch (const store::StoreError &e) {
        choices.error = QString::fromStdString(e.what());
    }
    return choices;
}

void frm_appointment::showNameChoices(const NameChoices &choices)
{
    if (!choices.error.isEmpty())
        ui::plain(this, choices.error);
    names_->setStringList(choices.names);
    Cmb_Patie_Name->setCurrentIndex(-1);
    Cmb_Patie_Name->setEditText(QString::fromLatin1(kAddNew));
}

void frm_appointment::patieName() { showNameChoices(readNameChoices(appointments_->cn())); }

void frm_appointment::list_values() { showList(readList()); }

frm_appointment::ListRead frm_appointment::readList()
{
    ListRead read;
    try {
        read.rows.readAll(appointments_->cn().database());
    } catch (const store::StoreError &e) {
        read.error = QString::fromStdString(e.what()); // the rows read before it stay
    }
    return read;
}

void frm_appointment::showList(ListRead read)
{
    list_->fill(std::move(read.rows), read.error.isEmpty());
    selectFirstAdded();
    if (!read.error.isEmpty())
        ui::plain(this, read.error);
}

void frm_appointment::DTP_sel_date_Change()
{
    // The list does not depend on the date: a list that holds the whole
    // table only goes back to its first row, as a fill would leave it.
    if (list_->complete())
        selectFirstAdded();
    else
        list_values();
}

void frm_appointment::selectFirstAdded()
{
    const int row = list_->firstAddedRow();
    if (row < 0)
        return;
    LV_Appoint->setCurrentIndex(list_->index(row, 0));
    LV_Appoint->scrollTo(list_->index(row, 0));
}

int frm_appointment::selectedRow() const
{
    const QModelIndexList rows = LV_Appoint->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

namespace {

// A box of the entry panel and the column that fills it.
struct PanelField {
    const char *column;
    std::function<void(const QString &)> set;
};

} // namespace

void frm_appointment::load_contact(const QString &name) { loadFrom(byName(name)); }

void frm_appointment::loadFrom(const store::Query &query)
{
    store::Recordset rs;
    try {
        rs.Open(query, appointments_->cn());
    } catch (const store::StoreError &e) {
        ui::plain(this, tr("The contact could not be read: %1").arg(QString::fromStdString(e.what())));
        return;
    }
    if (rs.Eof())
        return;
    const PanelField fields[] = {
        {column::name, [this](const QString &v) { Cmb_Patie_Name->setEditText(v); }},
        {column::ad1, [this](const QString &v) { Ad1->setText(v); }},
        {column::ad2, [this](const QString &v) { Ad2->setText(v); }},
        {column::city, [this](const QString &v) { City->setText(v); }},
        {column::countryCode, [this](const QString &v) { country->setText(v); }},
        {column::workNo, [this](const QString &v) { workph->setText(v); }},
        {column::homeNo, [this](const QString &v) { homeph->setText(v); }},
        {column::zip, [this](const QString &v) { pincode->setText(v); }},
        {column::mobile, [this](const QString &v) { mobile1->setText(v); }},
        {column::updated,
         [this](const QString &v) {
             const QDate date = dateFrom(v);
             if (date.isValid()) {
                 const QSignalBlocker quiet(DTP_sel_date);
                 DTP_sel_date->setDate(date);
             }
         }},
        {column::email, [this](const QString &v) { emailid->setText(v); }},
        {column::url, [this](const QString &v) { url->setText(v); }},
        {column::addlInfo, [this](const QString &v) { addlinfo->setPlainText(v); }},
        // The state too, so a loaded contact never saves an earlier one's state.
        {column::state, [this](const QString &v) { state->setText(v); }},
    };
    // A Null column leaves its box as it was.
    for (const PanelField &f : fields)
        if (auto value = rs.field(f.column))
            f.set(*value);
}

void frm_appointment::reset_panel()
{
    Cmb_Patie_Name->setEditText(QString::fromLatin1(kAddNew));
    for (QLineEdit *box : {homeph, workph, mobile1, Ad1, Ad2, City, pincode})
        box->clear();
    addlinfo->clear();
    for (QLineEdit *box : {state, country, url, emailid})
        box->clear();
}

void frm_appointment::Edit_fun()
{
    const int row = selectedRow();
    if (row >= 0)
        loadFrom(byRowid(list_->rowid(row)));
}

void frm_appointment::delete_fun()
{
    if (list_->rowCount() == 0)
        return;
    const int row = selectedRow();
    if (row >= 0 && ui::confirm(this, QStringLiteral("Delete this entry?"))) {
        const int64_t rowid = list_->rowid(row);
        try {
            store::Recordset rs;
            rs.Open(byRowid(rowid), appointments_->cn());
            QString name;
            if (!rs.Eof()) {
                name = rs.field(column::name).value_or(QString());
                rs.Delete();
            }
            reset_panel();
            showRowChange(rowid);
            updateNameChoices(name, QString());
        } catch (const store::StoreError &e) {
            ui::plain(this, tr("The contact was not deleted: %1").arg(QString::fromStdString(e.what())));
        }
    }
    Cmb_Patie_Name->setFocus();
}

void frm_appointment::Cmb_Patie_Name_Change()
{
    const QString text = Cmb_Patie_Name->currentText();
    if (text.trimmed().size() <= kNameLimit)
        return;
    ui::information(this, QStringLiteral("Name should be less than 50 characters"));
    Cmb_Patie_Name->setEditText(text.left(kNameLimit));
    Cmb_Patie_Name->setFocus();
}

void frm_appointment::Cmb_Patie_Name_Click()
{
    load_contact(Cmb_Patie_Name->currentText());
    // Selected after the load, which sets the text anew.
    Cmb_Patie_Name->lineEdit()->selectAll();
}

void frm_appointment::Cmd_Psave_Click()
{
    const QString typed = Cmb_Patie_Name->currentText();
    const QString name = typed.trimmed().toUpper();
    int64_t rowid = 0;
    QString earlierName;
    try {
        store::Recordset rs;
        // Looked up as it will be stored: blanks around the name do not make a second contact.
        rs.Open(byName(typed.trimmed()), appointments_->cn());
        if (rs.Eof())
            rs.AddNew();
        else
            earlierName = rs.field(column::name).value_or(QString());
        const std::pair<const char *, QString> values[] = {
            {column::name, name},
            {column::homeNo, homeph->text()},
            {column::mobile, mobile1->text()},
            {column::workNo, workph->text()},
            {column::ad1, Ad1->text()},
            {column::ad2, Ad2->text()},
            {column::city, City->text()},
            {column::zip, pincode->text()},
            {column::addlInfo, addlinfo->toPlainText()},
            {column::state, state->text()},
            {column::countryCode, country->text()},
            {column::updated, dateText(DTP_sel_date->date())},
            {column::email, emailid->text()},
            {column::url, url->text()},
        };
        for (const auto &[columnName, value] : values)
            rs.setField(columnName, value);
        rs.Update();
        rowid = rs.rowid();
    } catch (const store::StoreError &e) {
        ui::plain(this, tr("The contact was not saved: %1\nThe entry panel keeps what you typed.")
                            .arg(QString::fromStdString(e.what())));
        return;
    }
    reset_panel();
    showRowChange(rowid);
    pulse_->start();
    updateNameChoices(earlierName, name);
    Cmb_Patie_Name->setFocus();
}

void frm_appointment::showRowChange(int64_t rowid)
{
    if (!list_->complete()) {
        list_values();
        return;
    }
    try {
        std::string cells[store::ContactListing::kCells];
        if (store::ContactListing::readOne(appointments_->cn().database(), rowid, cells))
            list_->upsert(rowid, cells);
        else
            list_->remove(rowid);
    } catch (const store::StoreError &) {
        list_values(); // the full fill reports what is wrong
        return;
    }
    selectFirstAdded();
}

void frm_appointment::updateNameChoices(const QString &gone, const QString &added)
{
    bool stillHeld = gone.isNull() || gone == added;
    if (!stillHeld) {
        try {
            store::Recordset rs;
            for (rs.Open(byName(gone), appointments_->cn()); !rs.Eof() && !stillHeld; rs.MoveNext())
                stillHeld = rs.field(column::name) == gone; // the choices tell names apart by letter case
        } catch (const store::StoreError &) {
            stillHeld = true; // keep offering it; the next full fill sets the choices right
        }
    }
    // Looked up on a copy that is let go before the model changes, so the
    // model's list is not copied whole.
    qsizetype goneAt = -1;
    bool addedKnown = true;
    {
        const QStringList names = names_->stringList();
        if (!stillHeld)
            goneAt = names.indexOf(gone);
        if (!added.isNull())
            addedKnown = names.contains(added);
    }
    if (goneAt < 0 && addedKnown)
        return;
    const QString text = Cmb_Patie_Name->currentText();
    if (goneAt >= 0)
        names_->removeRows(int(goneAt), 1);
    if (!addedKnown) {
        const int row = names_->rowCount();
        names_->insertRows(row, 1);
        names_->setData(names_->index(row), added);
    }
    Cmb_Patie_Name->setCurrentIndex(-1);
    Cmb_Patie_Name->setEditText(text);
}

void frm_appointment::cmdRefrsh_Click()
{
    // Every box is emptied, e-mail and web site too, so nothing slips into
    // the next contact; the date stays.
    reset_panel();
}

void frm_appointment::limitAddlinfo()
{
    const QString text = addlinfo->toPlainText();
    if (text.size() <= kAddlInfoLimit)
        return;
    const QSignalBlocker quiet(addlinfo);
    addlinfo->setPlainText(text.left(kAddlInfoLimit));
    addlinfo->moveCursor(QTextCursor::End);
}

frm_backup *frm_appointment::backupWindow() const { return backupWindow_; }

void frm_appointment::Backup_Click()
{
    if (!backupWindow_) {
        backupWindow_ = new frm_backup(*appointments_);
        // A restore replaced the contacts: show the ones now stored.
        connect(backupWindow_, &frm_backup::restored, this, [this] {
            list_values();
            patieName();
        });
    }
    backupWindow_->show();
    backupWindow_->raise();
    backupWindow_->activateWindow();
}

void frm_appointment::cmd_report_Click()
{
    if (!print_)
        print_ = std::make_unique<report::PrintCommand>(appointments_->programFolder());
    print_->run();
}

void frm_appointment::Label6_Click() { ui::launch(QUrl::fromUserInput(QString::fromLatin1(kHomePage))); }

void frm_appointment::Command2_Click()
{
    if (ui::confirm(this, kPaymentPrompt))
        ui::launch(QUrl(kPaymentAddress));
}
