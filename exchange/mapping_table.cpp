#include "exchange/mapping_table.h"

#include <QComboBox>
#include <QHeaderView>

namespace exchange {
namespace {

using interop::Role;

struct RoleName {
    Role role;
    const char *name;
};

const RoleName kRoles[] = {
    {Role::ignore, "(not read)"},       {Role::name, "Name"},
    {Role::givenName, "Given name"},    {Role::middleName, "Middle name"},
    {Role::familyName, "Family name"},  {Role::namePrefix, "Name prefix"},
    {Role::nameSuffix, "Name suffix"},  {Role::street, "Street"},
    {Role::extended, "Address line 2"}, {Role::poBox, "PO box"},
    {Role::city, "City"},               {Role::state, "State"},
    {Role::zip, "Zip"},                 {Role::country, "Country"},
    {Role::countryCode, "Country code"}, {Role::phone, "Phone"},
    {Role::email, "E-mail"},            {Role::url, "Web site"},
    {Role::note, "Additional info"},    {Role::updated, "Date updated"},
    {Role::extra, "Kept in Additional info under its header"},
    {Role::kindOf, "Kind of address or phone"},
};

} // namespace

MappingTable::MappingTable(QWidget *parent) : QTableWidget(parent)
{
    setColumnCount(3);
    setHorizontalHeaderLabels({tr("Column"), tr("First row"), tr("Read as")});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
}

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
    guessed_ = mapping_ = guessed;
    clearContents();
    setRowCount(int(table.header.size()));
    const QStringList first = table.rows.empty() ? QStringList() : table.rows.front();
    for (int c = 0; c < table.header.size(); ++c) {
        setItem(c, 0, new QTableWidgetItem(table.header[c]));
        setItem(c, 1, new QTableWidgetItem(first.value(c)));
        auto *choice = new QComboBox(this);
        choice->setObjectName(QStringLiteral("role%1").arg(c));
        for (const RoleName &r : kRoles)
            choice->addItem(tr(r.name), int(r.role));
        choice->setCurrentIndex(choice->findData(int(mapping_.columns[size_t(c)].role)));
        connect(choice, &QComboBox::currentIndexChanged, this,
                [this, c, choice] { choose(c, Role(choice->currentData().toInt())); });
        setCellWidget(c, 2, choice);
    }
    resizeColumnsToContents();
    emit mappingChanged();
}

void MappingTable::choose(int column, Role role)
{
    const interop::ColumnRole &guess = guessed_.columns.at(size_t(column));
    // Back to the guess, its group and kind come back too; another role
    // keeps the column's group, so an address's parts stay together.
    mapping_.columns[size_t(column)] = role == guess.role ? guess : interop::ColumnRole{role, guess.group, {}, guess.split};
    emit mappingChanged();
}

} // namespace exchange
