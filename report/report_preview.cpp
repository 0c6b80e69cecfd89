/*
 * Shows a Layout one page at a time. ReportPreview keeps the layout, the current page and whether
 * the layout is complete. Each navigation or zoom change goes through goTo, which clamps the page,
 * updates the label and buttons, and hands the page to PageView. PageView renders that page once
 * into a cached pixmap and repaints from it. Printing and PDF export reuse the layout, with a
 * progress dialog that can cancel page by page.
 */
#include "report/report_preview.h"

#include "report/banded_report.h"
#include "report/print_command.h"
#include "ui/look.h"
#include "ui/message_boxes.h"
#include "ui/window_setup.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace report {
namespace {
constexpr int kGap = 12; // pixels of grey around the page
// 1440 twips per inch over 96 pixels per inch: at zoom 1 a 12240-twip Letter width is 816 pixels.
constexpr qreal kTwipsPerPixel = 15;
} // namespace

PageView::PageView(QWidget *parent) : QWidget(parent) {}

void PageView::showPage(std::shared_ptr<const Layout> pages, int page, qreal zoom)
{
    pages_ = std::move(pages);
    page_ = page;
    zoom_ = zoom;
    // Dropping the cache makes the next paint render the page again.
    painted_ = QPixmap();
    resize(sizeHint());
    update();
}

QSize PageView::pagePixels() const
{
    if (!pages_)
        return {};
    const QSize twips = pages_->paperTwips();
    return QSize(qRound(twips.width() * zoom_ / kTwipsPerPixel), qRound(twips.height() * zoom_ / kTwipsPerPixel));
}

QSize PageView::sizeHint() const { return pagePixels() + QSize(2 * kGap, 2 * kGap); }

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().dark());
    if (!pages_)
        return;
    if (painted_.isNull()) {
        // The pixmap is sized in device pixels and tagged with the ratio, so it stays sharp on
        // high-density screens while drawing in logical pixels.
        const qreal ratio = devicePixelRatioF();
        painted_ = QPixmap(pagePixels() * ratio);
        painted_.setDevicePixelRatio(ratio);
        painted_.fill(Qt::white);
        QPainter page(&painted_);
        page.setRenderHint(QPainter::Antialiasing);
        // Maps twips to pixels at the zoom: at 150% one pixel covers 10 twips.
        page.scale(zoom_ / kTwipsPerPixel, zoom_ / kTwipsPerPixel);
        pages_->paint(page, page_);
    }
    painter.drawPixmap(kGap, kGap, painted_);
}

ReportPreview::ReportPreview()
    : firstButton(new QPushButton(QStringLiteral("|<"))),
      previousButton(new QPushButton(QStringLiteral("<"))),
      nextButton(new QPushButton(QStringLiteral(">"))),
      lastButton(new QPushButton(QStringLiteral(">|"))),
      pageLabel(new QLabel),
      zoomBox(new QComboBox),
      printButton(new QPushButton(tr("&Print..."))),
      exportButton(new QPushButton(tr("&Export PDF..."))),
      scrollArea(new QScrollArea),
      pageView(new PageView)
{
    setWindowTitle(tr("DataReport1"));
    setWindowIcon(ui::programIcon());
    firstButton->setShortcut(Qt::CTRL | Qt::Key_Home);
    previousButton->setShortcut(Qt::Key_PageUp);
    nextButton->setShortcut(Qt::Key_PageDown);
    lastButton->setShortcut(Qt::CTRL | Qt::Key_End);
    // Each item's data is the zoom as a factor, 0.5 to 2, which zoom() reads; index 2 starts at
    // 100%.
    for (int percent : {50, 75, 100, 150, 200})
        zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    zoomBox->setCurrentIndex(2);
    // The arrows' captions say nothing read aloud.
    firstButton->setAccessibleName(tr("First page"));
    previousButton->setAccessibleName(tr("Previous page"));
    nextButton->setAccessibleName(tr("Next page"));
    lastButton->setAccessibleName(tr("Last page"));
    pageView->setAccessibleName(tr("Page"));
    ui::closeOnEscape(this);

    // The zoom's label names it for a screen reader and gives it Alt+Z.
    auto *zoomLabel = new QLabel(tr("&Zoom:"));
    ui::labelFor(zoomLabel, zoomBox);
    auto *tools = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{firstButton, previousButton, pageLabel, nextButton,
                                                       lastButton, zoomLabel, zoomBox, printButton, exportButton})
        tools->addWidget(w);
    tools->addStretch();
    scrollArea->setWidget(pageView);
    scrollArea->setAlignment(Qt::AlignHCenter);
    auto *column = new QVBoxLayout(this);
    column->addLayout(tools);
    column->addWidget(scrollArea);
    resize(ui::px(12240) + 2 * kGap + 60, 760);

    connect(firstButton, &QPushButton::clicked, this, [this] { goTo(0); });
    // goTo clamps, so these need no bounds check of their own.
    connect(previousButton, &QPushButton::clicked, this, [this] { goTo(page_ - 1); });
    connect(nextButton, &QPushButton::clicked, this, [this] { goTo(page_ + 1); });
    connect(lastButton, &QPushButton::clicked, this, [this] { goTo(pages_ ? pages_->pageCount() - 1 : 0); });
    // Re-showing the same page repaints it at the new zoom.
    connect(zoomBox, &QComboBox::currentIndexChanged, this, [this] { goTo(page_); });
    connect(printButton, &QPushButton::clicked, this, &ReportPreview::print);
    connect(exportButton, &QPushButton::clicked, this, &ReportPreview::exportToChosenFile);
}

void ReportPreview::showPages(std::shared_ptr<const Layout> pages, bool complete)
{
    pages_ = std::move(pages);
    complete_ = complete;
    // Print and export are enabled only for a complete report; both handlers read pages_ and rely
    // on it being set.
    printButton->setEnabled(complete);
    exportButton->setEnabled(complete);
    goTo(page_);
}

qreal ReportPreview::zoom() const { return zoomBox->currentData().toReal(); }

void ReportPreview::goTo(int page)
{
    // An incomplete layout counts as one page. Example: on page 6, switching to a complete
    // three-page report clamps to index 2 and shows Page 3 of 3.
    const int count = !pages_ ? 0 : complete_ ? pages_->pageCount() : 1;
    page_ = std::clamp(page, 0, std::max(0, count - 1));
    pageLabel->setText(complete_ ? tr("Page %1 of %2").arg(page_ + 1).arg(count)
                                 : tr("Page %1 of …").arg(page_ + 1));
    firstButton->setEnabled(page_ > 0);
    previousButton->setEnabled(page_ > 0);
    nextButton->setEnabled(page_ < count - 1);
    lastButton->setEnabled(page_ < count - 1);
    pageView->showPage(pages_, page_, zoom());
}

PageProgress ReportPreview::progressOf(QProgressDialog &progress) const
{
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears only if the work lasts over 500 ms.
    progress.setMinimumDuration(500);
    // Captures the dialog by reference; both callers keep it alive on their stack until painting
    // ends.
    return [&progress](int done) {
        progress.setValue(done); // lets the window go on meanwhile
        return !progress.wasCanceled();
    };
}

std::optional<QString> ReportPreview::exportPdf(const QString &path)
{
    QProgressDialog progress(tr("Writing the PDF..."), tr("Cancel"), 0, pages_->pageCount(),
                             this);
    auto problem = pages_->writePdf(path, progressOf(progress));
    // A cancel is reported as an empty string, distinct from nullopt for success, whatever
    // writePdf returned.
    if (progress.wasCanceled())
        return QString();
    return problem;
}

void ReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // Full-page mode with zero margins matches what Layout::print requires of the device.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pages_->paper(), QPageLayout::Portrait, QMarginsF()));
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pages_->pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Paper chosen in the dialog gets pages of its own length.
    std::shared_ptr<const Layout> pages = pages_;
    const QPageSize chosen = printer.pageLayout().pageSize();
    // The layout is rebuilt for the chosen paper on this thread, from the same rows and design, so
    // the page count and breaks follow that paper.
    if (!chosen.isEquivalentTo(pages_->paper()))
        pages = std::make_shared<const Layout>(pages_->design(), pages_->rows(), chosen);
    const int last = pages->pageCount() - 1;
    // The dialog's pages are 1-based, with 0 meaning none chosen; e.g. pages 2 to 9 of a five-page
    // layout give from 1 and to 4.
    const int from = printer.fromPage() > 0 ? std::min(printer.fromPage() - 1, last) : 0;
    const int to = printer.toPage() > 0 ? std::min(printer.toPage() - 1, last) : last;
    QProgressDialog progress(tr("Printing..."), tr("Cancel"), 0, to - from + 1, this);
    if (pages->print(printer, from, to, progressOf(progress)))
        return;
    // A cancelled job aborts the print run; otherwise the device could not be painted on.
    if (progress.wasCanceled())
        printer.abort();
    else
        ui::plain(this, tr("The report could not be printed: the printer did not start. Nothing was printed."));
}

void ReportPreview::exportToChosenFile()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Export to PDF"),
                                                      QDir::home().filePath(QStringLiteral("Zendrel.pdf")),
                                                      tr("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    // An empty problem means the user cancelled and needs no message.
    if (auto problem = exportPdf(path); problem && !problem->isEmpty())
        ui::plain(this, pdfNotWritten(path, *problem));
}

} // namespace report
