#pragma once
// The report's preview window: one page at a time, zoom, print and PDF export.

#include "report/banded_report.h"

#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QProgressDialog;
class QLabel;
class QPushButton;
class QScrollArea;

namespace report {


// Paints the one page shown, at the zoom chosen; the painted page is kept
// until the page, the zoom or the report changes.
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);
    void showPage(std::shared_ptr<const Layout> pages, int page, qreal zoom);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize pagePixels() const;

    std::shared_ptr<const Layout> pages_;
    int page_ = 0;
    qreal zoom_ = 1;
    QPixmap painted_;
};

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    ReportPreview();

    // Shows these pages from now on, staying on the same page where it
    // still exists. Pages that are not yet the whole report show only their
    // first page, without a count, and cannot be printed or exported yet.
    void showPages(std::shared_ptr<const Layout> pages, bool complete = true);
    int currentPage() const { return page_; }
    // Writes the shown report as a PDF file, showing the progress; the
    // problem when it could not, an empty one when the user cancelled.
    std::optional<QString> exportPdf(const QString &path);

    QPushButton *firstButton;
    QPushButton *previousButton;
    QPushButton *nextButton;
    QPushButton *lastButton;
    QLabel *pageLabel;
    QComboBox *zoomBox;
    QPushButton *printButton;
    QPushButton *exportButton;
    QScrollArea *scrollArea;
    PageView *pageView;

private:
    void goTo(int page);
    void print();
    void exportToChosenFile();
    qreal zoom() const;

    // Tells a progress window of each page painted; false once cancelled.
    PageProgress progressOf(QProgressDialog &progress) const;

    std::shared_ptr<const Layout> pages_;
    bool complete_ = true;
    int page_ = 0;
};

} // namespace report
