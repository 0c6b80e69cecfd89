#include "main_window/entry_panel.h"

#include "store/contact_table.h"
#include "store/fields.h"
#include "ui/look.h"
#include "ui/message_boxes.h"
#include "ui/translations.h"
#include "ui/window_setup.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>

using store::Field;

namespace {

constexpr int kNameLimit = store::facts(Field::name).typingLimit;
constexpr int kAddlInfoLimit = store::facts(Field::addlInfo).typingLimit;

QLineEdit *textBox(QWidget *parent, const char *name, Field field, int l, int t, int w, int h)
{
    auto *box = ui::placed(ui::named(new QLineEdit(parent), name), l, t, w, h);
    box->setMaxLength(store::facts(field).typingLimit);
    box->setDragEnabled(true);
    return box;
}

} // namespace

EntryPanel::EntryPanel(QWidget *parent) : QGroupBox(tr("Details Entry"), parent)
{
    setObjectName(QStringLiteral("Fra_Appoint"));
    createControls();
    bindings_ = {{{Field::name, Cmb_Patie_Name}, {Field::ad1, Ad1}, {Field::ad2, Ad2}, {Field::city, City},
                  {Field::state, state}, {Field::zip, pincode}, {Field::countryCode, country},
                  {Field::homeNo, homeph}, {Field::workNo, workph}, {Field::mobile, mobile1},
                  {Field::email, emailid}, {Field::url, url}, {Field::addlInfo, addlinfo},
                  {Field::updated, DTP_sel_date}}};
    connect(Cmb_Patie_Name->lineEdit(), &QLineEdit::textEdited, this, &EntryPanel::applyLengthRule);
    connect(Cmb_Patie_Name, &QComboBox::activated, this, [this] {
        emit namePicked(Cmb_Patie_Name->currentText());
        // Selected after the load, which sets the text anew.
        Cmb_Patie_Name->lineEdit()->selectAll();
    });
    connect(addlinfo, &QPlainTextEdit::textChanged, this, &EntryPanel::limitAddlinfo);
    connect(DTP_sel_date, &QDateEdit::dateChanged, this, &EntryPanel::dateChanged);
    Cmb_Patie_Name->installEventFilter(this);
    Cmb_Patie_Name->lineEdit()->installEventFilter(this);
}

void EntryPanel::createControls()
{
    ui::placeTwips(this, 720, 600, 8655, 4335);
    setFont(ui::sansSerif(9.75, true));
    QWidget *f = this;

    ui::label(f, "lbl_patient", tr("Name of Person"), 120, 240, 1095, 375);
    Cmb_Patie_Name = ui::placed(ui::named(new QComboBox(f), "Cmb_Patie_Name"), 1320, 240, 3735, 315);
    Cmb_Patie_Name->setEditable(true);
    Cmb_Patie_Name->setInsertPolicy(QComboBox::NoInsert);
    Cmb_Patie_Name->setCompleter(nullptr);
    Cmb_Patie_Name->lineEdit()->setDragEnabled(true);
    // Only a pick from the list loads a contact: leaving the box with a known
    // name typed in it must not load that contact over the other boxes.
    disconnect(Cmb_Patie_Name->lineEdit(), &QLineEdit::editingFinished, Cmb_Patie_Name, nullptr);
    // A long list of names stays quick to open.
    auto *popup = new QListView(Cmb_Patie_Name);
    popup->setUniformItemSizes(true);
    Cmb_Patie_Name->setView(popup);

    ui::label(f, "Label9", tr("Address"), 120, 840, 1095, 255);
    Ad1 = textBox(f, "Ad1", Field::ad1, 1320, 600, 3735, 375);
    Ad2 = textBox(f, "Ad2", Field::ad2, 1320, 960, 3735, 375);
    ui::label(f, "Label10", tr("City / Town"), 120, 1440, 1095, 375);
    City = textBox(f, "City", Field::city, 1320, 1320, 3735, 375);
    ui::label(f, "Label12", tr("State"), 360, 1800, 855, 255);
    state = textBox(f, "state", Field::state, 1320, 1680, 2535, 285);
    ui::label(f, "Label11", tr("Zip"), 600, 2040, 615, 255);
    pincode = textBox(f, "pincode", Field::zip, 1320, 2040, 1935, 285);
    ui::label(f, "Label14", tr("Email id"), 240, 2400, 975, 255);
    emailid = textBox(f, "emailid", Field::email, 1320, 2400, 3735, 375);
    ui::label(f, "Label15", tr("Web Site URL"), 120, 2760, 1095, 255);
    url = textBox(f, "url", Field::url, 1320, 2760, 3735, 375);
    ui::label(f, "Label3", tr("Additional Info"), 120, 3360, 1095, 375);
    addlinfo = ui::placed(ui::named(new QPlainTextEdit(f), "addlinfo"), 1320, 3360, 6255, 855);
    addlinfo->setTabChangesFocus(true);
    QLabel *phones = ui::label(f, "Label4", tr("Phone Numbers"), 5640, 240, 2655, 255, Qt::AlignLeft);
    ui::label(f, "Label13", tr("Country Code"), 5640, 480, 1095, 255);
    country = textBox(f, "country", Field::countryCode, 6840, 480, 1095, 375);
    ui::label(f, "Label8", tr("Home Phone"), 5640, 960, 1095, 255);
    homeph = textBox(f, "homeph", Field::homeNo, 6840, 960, 1695, 285);
    ui::label(f, "lblphone", tr(" Work Phone "), 5640, 1320, 1095, 255);
    workph = textBox(f, "workph", Field::workNo, 6840, 1320, 1695, 315);
    ui::label(f, "Label1", tr("Mobile"), 6000, 1800, 735, 255);
    mobile1 = textBox(f, "mobile1", Field::mobile, 6840, 1680, 1755, 315);
    ui::label(f, "lbl_date", tr("Updated on"), 5760, 2160, 1095, 255);
    DTP_sel_date = ui::placed(ui::named(new QDateEdit(f), "DTP_sel_date"), 6960, 2040, 1575, 375);
    DTP_sel_date->setCalendarPopup(true);
    DTP_sel_date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    DTP_sel_date->setLocale(ui::textLocale()); // month names in the language of the window
    DTP_sel_date->setMinimumDate(QDate(2004, 1, 1));

    // The group box's bold caption font is its own; its controls use the
    // window's font, the phone heading in bold.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setFont(ui::sansSerif());
    phones->setFont(ui::sansSerif(8.25, true));

    // A box is announced by the label beside it. The second address line
    // shares the first one's label, so it gets a name of its own.
    const std::pair<const char *, QWidget *> buddies[] = {
        {"lbl_patient", Cmb_Patie_Name}, {"Label9", Ad1},      {"Label10", City},       {"Label12", state},
        {"Label11", pincode},            {"Label14", emailid}, {"Label15", url},        {"Label3", addlinfo},
        {"Label13", country},            {"Label8", homeph},   {"lblphone", workph},    {"Label1", mobile1},
        {"lbl_date", DTP_sel_date}};
    for (const auto &[label, box] : buddies)
        ui::labelFor(findChild<QLabel *>(QLatin1String(label)), box);
    Ad2->setAccessibleName(tr("Address, second line"));
    // The name box's editor has the focus while the box has it.
    Cmb_Patie_Name->lineEdit()->setAccessibleName(findChild<QLabel *>(QStringLiteral("lbl_patient"))->text());
}

void EntryPanel::setNameChoices(QAbstractItemModel *names) { Cmb_Patie_Name->setModel(names); }

void EntryPanel::load(const store::Contact &contact)
{
    loaded_ = contact;
    for (const Binding &b : bindings_) {
        const std::optional<QString> &value = contact[b.field];
        if (!value)
            continue; // a Null field leaves its box as it was
        if (b.box == Cmb_Patie_Name) {
            setNameText(*value);
        } else if (auto *line = qobject_cast<QLineEdit *>(b.box)) {
            // A stored value longer than typing allows is shown whole, as
            // far as a line box holds text (32767 characters).
            const int whole = int(std::min<qsizetype>(value->size(), 32767));
            line->setMaxLength(std::max(whole, store::facts(b.field).typingLimit));
            line->setText(*value);
        } else if (b.box == addlinfo) {
            addlinfo->setPlainText(*value);
        } else if (const QDate date = store::contacts::dateFrom(*value); date.isValid()) {
            setDate(date);
        }
    }
    shownAtLoad_ = shown();
}

store::Contact EntryPanel::shown() const
{
    store::Contact c;
    for (const Binding &b : bindings_) {
        QString text;
        if (b.box == Cmb_Patie_Name)
            text = Cmb_Patie_Name->currentText();
        else if (auto *line = qobject_cast<QLineEdit *>(b.box))
            text = line->text();
        else if (b.box == addlinfo)
            text = addlinfo->toPlainText();
        else
            text = store::contacts::dateText(DTP_sel_date->date());
        // A box's length limit may have cut a character in two.
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
        c[b.field] = text;
    }
    return c;
}

store::Contact EntryPanel::entry() const
{
    store::Contact c = shown();
    // A box left as it was loaded gives the stored value, not what the box
    // could show of it (a value longer than the box stays whole).
    for (int f = 0; loaded_ && f < store::kFieldCount; ++f)
        if (c.values[size_t(f)] == shownAtLoad_.values[size_t(f)] && loaded_->values[size_t(f)])
            c.values[size_t(f)] = loaded_->values[size_t(f)];
    return c;
}

void EntryPanel::clear()
{
    setNameText(tr(kAddNew));
    for (const Binding &b : bindings_) {
        if (auto *line = qobject_cast<QLineEdit *>(b.box)) {
            line->clear();
            line->setMaxLength(store::facts(b.field).typingLimit);
        }
    }
    addlinfo->clear();
    loaded_.reset();
}

QString EntryPanel::nameText() const { return Cmb_Patie_Name->currentText(); }

void EntryPanel::setNameText(const QString &text)
{
    Cmb_Patie_Name->setCurrentIndex(-1);
    Cmb_Patie_Name->setEditText(text);
}

void EntryPanel::focusName()
{
    Cmb_Patie_Name->setFocus();
    Cmb_Patie_Name->lineEdit()->selectAll();
}

void EntryPanel::setDate(const QDate &date)
{
    // Not a change by the user.
    const QSignalBlocker quiet(DTP_sel_date);
    DTP_sel_date->setDate(date);
}

QList<QWidget *> EntryPanel::focusChain() const
{
    return {Cmb_Patie_Name, Ad1, Ad2, City, state, pincode, emailid, url, country, homeph, workph,
            mobile1, DTP_sel_date, addlinfo};
}

bool EntryPanel::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // Got focus: the whole name is selected, ready to be typed over.
        QTimer::singleShot(0, Cmb_Patie_Name->lineEdit(), &QLineEdit::selectAll);
    }
    return false;
}

void EntryPanel::applyLengthRule()
{
    // Typing is checked, not the program's own refills. What is stored (the
    // upper case of the trimmed text) must fit: "ß" becomes "SS".
    QString text = Cmb_Patie_Name->currentText();
    if (store::storedName(text).size() <= kNameLimit)
        return;
    ui::information(this, tr("Name should be less than 50 characters"));
    text = text.left(kNameLimit);
    while (store::storedName(text).size() > kNameLimit || (!text.isEmpty() && text.back().isHighSurrogate()))
        text.chop(1);
    Cmb_Patie_Name->setEditText(text);
    Cmb_Patie_Name->setFocus();
}

void EntryPanel::limitAddlinfo()
{
    // Typing is held to the limit; a longer stored note is shown whole.
    const qsizetype limit = std::max<qsizetype>(kAddlInfoLimit, loaded_ ? loaded_->text(Field::addlInfo).size() : 0);
    const QString text = addlinfo->toPlainText();
    if (text.size() <= limit)
        return;
    const QSignalBlocker quiet(addlinfo);
    addlinfo->setPlainText(text.left(limit));
    addlinfo->moveCursor(QTextCursor::End);
}
