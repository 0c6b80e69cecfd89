/*
 * Shows one row for each column of a table to be imported: its header, its first value and a combo
 * box of roles. It keeps two mappings, the guess it was given and the user's current one. Each
 * combo change rewrites that column's entry in the current mapping and emits mappingChanged, and
 * every showColumns emits it too, so a listener can reread the table. A wheel over a combo scrolls
 * the table instead of changing the role.
 */
#include "exchange/mapping_table.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QScrollBar>
#include <QHeaderView>

namespace exchange {
namespace {

using interop::Role;

struct RoleName {
    Role role;
    const char *name;
};

// This order is the order of every role combo. The names are marked for translation in this
// class's context so that tr() finds them.
const RoleName kRoles[] = {
    {Role::ignore, QT_TRANSLATE_NOOP("exchange::MappingTable", "(not read)")},
    {Role::name, QT_TRANSLATE_NOOP("exchange::MappingTable", "Name")},
    {Role::givenName, QT_TRANSLATE_NOOP("exchange::MappingTable", "Given name")},
    {Role::middleName, QT_TRANSLATE_NOOP("exchange::MappingTable", "Middle name")},
    {Role::familyName, QT_TRANSLATE_NOOP("exchange::MappingTable", "Family name")},
    {Role::namePrefix, QT_TRANSLATE_NOOP("exchange::MappingTable", "Name prefix")},
    {Role::nameSuffix, QT_TRANSLATE_NOOP("exchange::MappingTable", "Name suffix")},
    {Role::street, QT_TRANSLATE_NOOP("exchange::MappingTable", "Street")},
    {Role::extended, QT_TRANSLATE_NOOP("exchange::MappingTable", "Address line 2")},
    {Role::poBox, QT_TRANSLATE_NOOP("exchange::MappingTable", "PO box")},
    {Role::city, QT_TRANSLATE_NOOP("exchange::MappingTable", "City")},
    {Role::state, QT_TRANSLATE_NOOP("exchange::MappingTable", "State")},
    {Role::zip, QT_TRANSLATE_NOOP("exchange::MappingTable", "Zip")},
    {Role::country, QT_TRANSLATE_NOOP("exchange::MappingTable", "Country")},
    {Role::countryCode, QT_TRANSLATE_NOOP("exchange::MappingTable", "Country code")},
    {Role::phone, QT_TRANSLATE_NOOP("exchange::MappingTable", "Phone")},
    {Role::email, QT_TRANSLATE_NOOP("exchange::MappingTable", "E-mail")},
    {Role::url, QT_TRANSLATE_NOOP("exchange::MappingTable", "Web site")},
    {Role::note, QT_TRANSLATE_NOOP("exchange::MappingTable", "Additional info")},
    {Role::updated, QT_TRANSLATE_NOOP("exchange::MappingTable", "Date updated")},
    {Role::extra, QT_TRANSLATE_NOOP("exchange::MappingTable", "Kept in Additional info under its header")},
    {Role::kindOf, QT_TRANSLATE_NOOP("exchange::MappingTable", "Kind of address or phone")},
};

} // namespace

MappingTable::MappingTable(QWidget *parent) : QTableWidget(parent)
{
    // Header, first value and role; the cells are read-only and can't be selected, so the role
    // combos are the only thing the user changes.
    setColumnCount(3);
    setHorizontalHeaderLabels({tr("Column"), tr("First row"), tr("Read as")});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
}

// A linear search of kRoles; a role not listed there gives an empty string.
QString MappingTable::roleName(Role role)
{
    for (const RoleName &r : kRoles)
        if (r.role == role)
            return tr(r.name);
    return {};
}

void MappingTable::showColumns(const interop::CsvTable &table)
{
    showColumns(table, interop::guessMapping(table.header));
}

void MappingTable::showColumns(const interop::CsvTable &table, const interop::CsvMapping &guessed)
{
    // Both mappings start equal; guessed_ is kept so that choose can restore a column's whole
    // guessed entry.
    guessed_ = mapping_ = guessed;
    clearContents();
    setRowCount(int(table.header.size()));
    // A table with no rows shows empty first values, and value(c) also gives an empty string for a
    // row shorter than the header.
    const QStringList first = table.rows.empty() ? QStringList() : table.rows.front();
    for (int c = 0; c < table.header.size(); ++c) {
        setItem(c, 0, new QTableWidgetItem(table.header[c]));
        setItem(c, 1, new QTableWidgetItem(first.value(c)));
        auto *choice = new QComboBox(this);
        choice->setObjectName(QStringLiteral("role%1").arg(c));
        for (const RoleName &r : kRoles)
            choice->addItem(tr(r.name), int(r.role));
        // mapping_.columns is indexed by the same c as the header.
        choice->setCurrentIndex(choice->findData(int(mapping_.columns[size_t(c)].role)));
        // Connected after the current index is set, so the starting selection does not call
        // choose.
        connect(choice, &QComboBox::currentIndexChanged, this,
                [this, c, choice] { choose(c, Role(choice->currentData().toInt())); });
        choice->setFocusPolicy(Qt::StrongFocus);
        choice->installEventFilter(this);
        setCellWidget(c, 2, choice);
    }
    resizeColumnsToContents();
    // Emitted once the rows are built, so a listener reads the whole table through the new
    // mapping.
    emit mappingChanged();
}

bool MappingTable::eventFilter(QObject *watched, QEvent *event)
{
    // Only a wheel event over a role combo is redirected: it is sent to the vertical scroll bar
    // and returned as handled, so the combo's value stays.
    if (event->type() != QEvent::Wheel || !qobject_cast<QComboBox *>(watched))
        return QTableWidget::eventFilter(watched, event);
    QCoreApplication::sendEvent(verticalScrollBar(), event);
    return true;
}

void MappingTable::choose(int column, Role role)
{
    // at() throws if the column is past the guess; the combo's column index always matches it when
    // both came from the same showColumns call.
    const interop::ColumnRole &guess = guessed_.columns.at(size_t(column));
    // Back to the guess, its group and kind come back too; another role
    // keeps the column's group, so an address's parts stay together.
    mapping_.columns[size_t(column)] = role == guess.role ? guess : interop::ColumnRole{role, guess.group, {}, guess.split};
    emit mappingChanged();
}

} // namespace exchange
