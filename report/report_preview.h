#pragma once
// The report's preview window: Qt's print preview of the report's pages, with
// paging, zoom, print and PDF export.

#include <QPrinter>
#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QPushButton;

namespace report {

class Layout;

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    ReportPreview();

    // Shows these pages from now on, staying on the same page where it still exists.
    void showPages(std::shared_ptr<const Layout> pages);
    // Writes the shown report as a PDF file; the problem when it could not.
    std::optional<QString> exportPdf(const QString &path) const;

private:
    // What the preview paints on: made before the preview, so declared first.
    QPrinter printer_;

public:
    QPushButton *firstButton;
    QPushButton *previousButton;
    QPushButton *nextButton;
    QPushButton *lastButton;
    QLabel *pageLabel;
    QComboBox *zoomBox;
    QPushButton *printButton;
    QPushButton *exportButton;
    QPrintPreviewWidget *pageView;

private:
    void goTo(int page);
    void showPosition();
    void print();
    void exportToChosenFile();

    std::shared_ptr<const Layout> pages_;
};

} // namespace report
