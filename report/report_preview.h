#pragma once
// The report's preview window: one page at a time, zoom, print and PDF export.

#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace report {

class Layout;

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

    // Shows these pages from now on, staying on the same page where it still exists.
    void showPages(std::shared_ptr<const Layout> pages);
    int currentPage() const { return page_; }
    // Writes the shown report as a PDF file; the problem when it could not.
    std::optional<QString> exportPdf(const QString &path) const;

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

    std::shared_ptr<const Layout> pages_;
    int page_ = 0;
};

} // namespace report
