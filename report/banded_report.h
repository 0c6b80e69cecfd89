#pragma once
// A small banded report: sections of controls held as data, laid out into
// pages once and painted a page at a time onto any paged device. Positions
// and sizes are in twips (1/1440 inch).

#include "reading/contact_snapshot.h"

#include <QPageSize>
#include <QRect>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace report {

enum class ControlKind { Label, TextBox, Line };

struct Control {
    QString name;
    ControlKind kind;
    QRect box;       // from the section's top-left corner; a line has height 0
    QString caption; // a label's text
    QString column;  // a text box's column, matched without regard to case
    qreal points = 8.25;
    bool bold = false;
    bool grows = false; // wraps its text and grows downward; other boxes fit it on one line
};

enum class SectionKind { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };

struct Section {
    QString name;
    SectionKind kind;
    int height;
    std::vector<Control> controls;

    // The control with this name; throws std::out_of_range.
    Control &Controls(const QString &controlName);
};

struct ReportDesign {
    int width;  // the printed width, from the left margin
    int margin; // on all four sides
    std::vector<Section> sections;

    // The section with this name; throws std::out_of_range.
    Section &Sections(const QString &sectionName);
};

// The smallest size a long value in a box that keeps its size shrinks to;
// past it the value is cut with a visible "…".
inline constexpr qreal kSmallestPoints = 6;

// One control as printed on a page: its box from the paper's top-left
// corner, and the text it shows. A value too wide for a box that keeps its
// size prints in a smaller size (the control's points), and only when it
// does not fit at kSmallestPoints either is it cut, ending in "…". A
// caption too tall for its box prints in a smaller size as well.
struct PlacedItem {
    Control control;
    QRect rect;
    QString text;
};

// How tall the text is as the control prints it, wrapped to its width
// where the control wraps.
qreal printedHeight(const Control &control, const QString &text);

// Thrown by a layout that was told to stop.
struct LayoutStopped {};

// Told how many pages are painted; false stops the painting.
using PageProgress = std::function<bool(int pagesDone)>;

// The pages of a report over a snapshot of rows. Only where each page
// starts and how tall each block is are kept; a page's items are made when
// it is painted, so memory does not grow with what was painted.
class Layout {
public:
    // With `stop`, throws LayoutStopped once it is set.
    Layout(ReportDesign design, std::shared_ptr<const store::ContactSnapshot> rows, const QPageSize &paper,
           const std::atomic<bool> *stop = nullptr);

    int pageCount() const { return int(pages_.size()); }
    const QPageSize &paper() const { return paper_; }
    QSize paperTwips() const { return paperTwips_; }
    const ReportDesign &design() const { return design_; }
    const std::shared_ptr<const store::ContactSnapshot> &rows() const { return rows_; }
    std::vector<PlacedItem> items(int page) const;

    // Paints one page; the painter's units are twips from the paper's corner.
    void paint(QPainter &painter, int page) const;
    // Paints pages `from` to `to` (counted from 0) onto a device whose page
    // has no margins of its own and the paper of this layout, telling
    // `progress` after each page. False when the device cannot be painted
    // on or `progress` stopped it.
    bool print(QPagedPaintDevice &device, int from, int to, const PageProgress &progress = {}) const;
    // Writes the whole report as a PDF file, all or nothing; the problem
    // when it could not be written. A stop leaves no file either.
    std::optional<QString> writePdf(const QString &path, const PageProgress &progress = {}) const;

private:
    struct Page {
        size_t first; // first row
        size_t end;   // one past the last row
    };
    // Places a section's controls at `top`; returns the section's height,
    // grown by its growing boxes. With `out` null, only measures.
    int place(size_t sectionIndex, int top, size_t row, std::vector<PlacedItem> *out) const;
    // The same for the section of this kind; 0 when the report has none.
    int put(SectionKind kind, int top, size_t row, std::vector<PlacedItem> *out) const;
    // Where the page footer starts.
    int bodyBottom() const;

    ReportDesign design_;
    std::shared_ptr<const store::ContactSnapshot> rows_;
    QPageSize paper_;
    QSize paperTwips_;
    std::vector<std::vector<int>> columns_; // per section and control, its column
    std::vector<int> heights_;  // per row, its block's height
    std::vector<Page> pages_;
};

} // namespace report
