#include "main_window/list_look.h"

#include "main_window/contact_list_model.h"
#include "ui/look.h"
#include "ui/window_setup.h"

#include <QHeaderView>
#include <QTableView>

namespace {
const QString kWidths = QStringLiteral("list/columnWidths");
const QString kSortColumn = QStringLiteral("list/sortColumn");
} // namespace

void setUpListLook(QTableView *list)
{
    // A table rather than a tree: a tree lays out an item of its own for
    // every row whenever the rows change, 40 bytes and a pass over a
    // million rows; the table's rows are one fixed height.
    list->setShowGrid(false);
    list->setWordWrap(false);
    list->setTabKeyNavigation(false); // Tab leaves the list, as from any control
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setMinimumSectionSize(1);
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->horizontalHeader()->setSectionsClickable(true);
    list->horizontalHeader()->setStretchLastSection(false);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 0; c < ContactListModel::kColumns; ++c)
        list->setColumnWidth(c, ui::px(ContactListModel::kWidths[c]));
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
    palette.setColor(QPalette::Text, ui::colourOf(0x80000008));
    list->setPalette(palette);
}

int restoreListLook(QTableView *list)
{
    const QSettings settings = ui::settings();
    const int columns = list->model()->columnCount();
    const QVariantList widths = settings.value(kWidths).toList();
    for (int c = 0; widths.size() == columns && c < columns; ++c)
        if (const int width = widths[c].toInt(); width > 0)
            list->setColumnWidth(c, width);
    const int column = settings.value(kSortColumn, -1).toInt();
    return column >= 0 && column < columns ? column : -1;
}

void keepListLook(const QTableView *list, int sortColumn)
{
    QSettings settings = ui::settings();
    QVariantList widths;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        widths << list->columnWidth(c);
    settings.setValue(kWidths, widths);
    settings.setValue(kSortColumn, sortColumn);
}
