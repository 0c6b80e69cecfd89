#pragma once
// The printed contact list: a title and the date, column captions on every
// page and one block of twelve fields per contact, in name order.

#include "report/banded_report.h"

#include <QPageSize>
#include <QString>

#include <memory>

namespace report {

class DataEnvironment1;
class LayoutJob;
class ReportPreview;

class Namewise_rep {
public:
    explicit Namewise_rep(DataEnvironment1 &dataSource);
    ~Namewise_rep();

    // Section4 holds the date label Label2, whose caption the next build prints.
    Section &Sections(const QString &name) { return design_.Sections(name); }

    // Reads the rows of Command1 again and lays the pages out anew; an open
    // preview shows them at once. Throws store::StoreError, keeping the
    // earlier pages.
    void Refresh();
    // Opens the preview window with the built pages, or brings it to the front.
    void Show();
    // Shows the preview with the first page laid out from only the rows it
    // needs, and lays the whole report out on a thread of its own; the
    // preview shows it, with the page count, when it is ready. A report of
    // a few pages is laid out whole at once. Throws store::StoreError.
    void ShowFirstPage();
    // Whether the pages are the whole report's.
    bool complete() const { return !job_; }

    std::shared_ptr<const Layout> pages() const { return layout_; }
    ReportPreview *preview() const { return preview_.get(); }

    // Letter where the user's locale measures in inches, A4 elsewhere.
    static QPageSize defaultPaper();

private:
    DataEnvironment1 &data_;
    ReportDesign design_;
    std::shared_ptr<const Layout> layout_;
    std::unique_ptr<ReportPreview> preview_;
    std::unique_ptr<LayoutJob> job_; // stopped before the preview goes
    int generation_ = 0;
};

} // namespace report
