#include "main_window/list_look.h"

#include "ui/window_setup.h"

#include <QTableView>

namespace {
const QString kWidths = QStringLiteral("list/columnWidths");
const QString kSortColumn = QStringLiteral("list/sortColumn");
} // namespace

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
