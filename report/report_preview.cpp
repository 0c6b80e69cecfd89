#include "report/report_preview.h"

#include "report/banded_report.h"
#include "report/print_command.h"
#include "ui/look.h"
#include "ui/message_boxes.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace report {

ReportPreview::ReportPreview()
    : firstButton(new QPushButton(QStringLiteral("|<"))),
      previousButton(new QPushButton(QStringLiteral("<"))),
      nextButton(new QPushButton(QStringLiteral(">"))),
      lastButton(new QPushButton(QStringLiteral(">|"))),
      pageLabel(new QLabel),
      zoomBox(new QComboBox),
      printButton(new QPushButton(QStringLiteral("&Print..."))),
      exportButton(new QPushButton(QStringLiteral("&Export PDF..."))),
      pageView(new QPrintPreviewWidget(&printer_))
{
    setWindowTitle(QStringLiteral("DataReport1"));
    setWindowIcon(ui::programIcon());
    printer_.setFullPage(true);
    firstButton->setShortcut(Qt::CTRL | Qt::Key_Home);
    previousButton->setShortcut(Qt::Key_PageUp);
    nextButton->setShortcut(Qt::Key_PageDown);
    lastButton->setShortcut(Qt::CTRL | Qt::Key_End);
    for (int percent : {50, 75, 100, 150, 200})
        zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    zoomBox->setCurrentIndex(2);
    pageView->setZoomFactor(1);

    auto *tools = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{firstButton, previousButton, pageLabel, nextButton,
                                                       lastButton, zoomBox, printButton, exportButton})
        tools->addWidget(w);
    tools->addStretch();
    auto *column = new QVBoxLayout(this);
    column->addLayout(tools);
    column->addWidget(pageView);
    resize(ui::px(12240) + 80, 760);

    connect(pageView, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { pages_->print(*printer, 0, pages_->pageCount() - 1); });
    // Scrolling through the pages changes the page shown, too.
    connect(pageView, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::showPosition);
    connect(firstButton, &QPushButton::clicked, this, [this] { goTo(1); });
    connect(previousButton, &QPushButton::clicked, this, [this] { goTo(pageView->currentPage() - 1); });
    connect(nextButton, &QPushButton::clicked, this, [this] { goTo(pageView->currentPage() + 1); });
    connect(lastButton, &QPushButton::clicked, this, [this] { goTo(pageView->pageCount()); });
    connect(zoomBox, &QComboBox::currentIndexChanged, this,
            [this] { pageView->setZoomFactor(zoomBox->currentData().toReal()); });
    connect(printButton, &QPushButton::clicked, this, &ReportPreview::print);
    connect(exportButton, &QPushButton::clicked, this, &ReportPreview::exportToChosenFile);
}

void ReportPreview::showPages(std::shared_ptr<const Layout> pages)
{
    pages_ = std::move(pages);
    printer_.setPageLayout(QPageLayout(pages_->paper(), QPageLayout::Portrait, QMarginsF()));
    pageView->updatePreview();
}

void ReportPreview::goTo(int page)
{
    pageView->setCurrentPage(page);
    showPosition();
}

void ReportPreview::showPosition()
{
    const int page = pageView->currentPage();
    const int count = pageView->pageCount();
    pageLabel->setText(QStringLiteral("Page %1 of %2").arg(page).arg(count));
    firstButton->setEnabled(page > 1);
    previousButton->setEnabled(page > 1);
    nextButton->setEnabled(page < count);
    lastButton->setEnabled(page < count);
}

std::optional<QString> ReportPreview::exportPdf(const QString &path) const { return pages_->writePdf(path); }

void ReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pages_->paper(), QPageLayout::Portrait, QMarginsF()));
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pages_->pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Paper chosen in the dialog gets pages of its own length.
    std::shared_ptr<const Layout> pages = pages_;
    const QPageSize chosen = printer.pageLayout().pageSize();
    if (!chosen.isEquivalentTo(pages_->paper()))
        pages = std::make_shared<const Layout>(pages_->design(), pages_->rows(), chosen);
    const int last = pages->pageCount() - 1;
    const int from = printer.fromPage() > 0 ? std::min(printer.fromPage() - 1, last) : 0;
    const int to = printer.toPage() > 0 ? std::min(printer.toPage() - 1, last) : last;
    if (!pages->print(printer, from, to))
        ui::plain(this, QStringLiteral("The report could not be printed: the printer did not start. Nothing was printed."));
}

void ReportPreview::exportToChosenFile()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export to PDF"),
                                                      QDir::home().filePath(QStringLiteral("Zendrel.pdf")),
                                                      QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    if (auto problem = exportPdf(path))
        ui::plain(this, pdfNotWritten(path, *problem));
}

} // namespace report
