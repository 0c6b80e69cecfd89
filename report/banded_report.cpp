#include "report/banded_report.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace report {
namespace {

constexpr qreal kTwipsPerInch = 1440;
constexpr qreal kTwipsPerPoint = 20;
constexpr int kThinLine = 15; // one pixel at 96 dots per inch
// Text keeps this much space (1.5 pt) from its box's right edge, so that a
// value that fills its box does not run into the next column's.
constexpr int kGap = 30;

// Sized in pixels of one twip, so that text measures in twips on any device.
// "Arial" where it exists; Liberation Sans has the same metrics.
QFont fontOf(const Control &control)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(qRound(control.points * kTwipsPerPoint));
    font.setBold(control.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

bool wraps(const Control &control) { return control.kind == ControlKind::Label || control.grows; }

int lineWidth(const Control &control) { return control.box.width() - kGap; }

// Lays the text out in lines of the control's width; returns its height.
qreal layText(QTextLayout &layout, QString text, const Control &control)
{
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(text);
    layout.setFont(fontOf(control));
    QTextOption option;
    option.setWrapMode(wraps(control) ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth(control));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// How much taller than its box a growing box's text is.
int growthOf(const Control &control, const QString &text)
{
    if (text.isEmpty())
        return 0;
    const QFont font = fontOf(control);
    QFontMetricsF metrics(font);
    qreal height = metrics.height();
    // Most values fit on one line; only the others need a full layout.
    if (text.contains(QLatin1Char('\n')) || metrics.horizontalAdvance(text) > lineWidth(control)) {
        QTextLayout layout;
        height = layText(layout, text, control);
    }
    return std::max(0, int(std::ceil(height)) - control.box.height());
}

// A box that keeps its size prints its value on one line, in a smaller size
// where the value is too wide, and cut with "…" only below the smallest
// size: a phone number or address that silently lost its end would send
// the reader to the wrong place.
void fitOnOneLine(PlacedItem &item)
{
    item.text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    item.text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    Control &c = item.control;
    const int width = lineWidth(c);
    auto advance = [&] { return QFontMetricsF(fontOf(c)).horizontalAdvance(item.text); };
    qreal wide = advance();
    if (wide <= width)
        return;
    // Sizes go in twips. Text narrows about in step with its size; the loop
    // takes up the rest.
    const int smallest = qRound(kSmallestPoints * kTwipsPerPoint);
    for (int size = std::max(smallest, int(c.points * kTwipsPerPoint * width / wide)); wide > width && size >= smallest;
         --size) {
        c.points = size / kTwipsPerPoint;
        wide = advance();
    }
    if (wide > width)
        item.text = QFontMetricsF(fontOf(c)).elidedText(item.text, Qt::ElideRight, width);
}

// A caption wraps within its box, in a smaller size where its lines would
// run past the box's foot, as a longer translation may.
void fitInBox(PlacedItem &item)
{
    Control &c = item.control;
    const int smallest = qRound(kSmallestPoints * kTwipsPerPoint);
    for (int size = qRound(c.points * kTwipsPerPoint); size > smallest; --size) {
        if (printedHeight(c, item.text) <= item.rect.height())
            return;
        c.points = (size - 1) / kTwipsPerPoint;
    }
}

} // namespace

qreal printedHeight(const Control &control, const QString &text)
{
    QTextLayout layout;
    return layText(layout, text, control);
}

Control &Section::Controls(const QString &controlName)
{
    for (Control &c : controls) {
        if (c.name == controlName)
            return c;
    }
    throw std::out_of_range("no control " + controlName.toStdString() + " in " + name.toStdString());
}

Section &ReportDesign::Sections(const QString &sectionName)
{
    for (Section &s : sections) {
        if (s.name == sectionName)
            return s;
    }
    throw std::out_of_range("no section " + sectionName.toStdString());
}

Layout::Layout(ReportDesign design, std::shared_ptr<const store::ContactSnapshot> rows, const QPageSize &paper,
               const std::atomic<bool> *stop)
    : design_(std::move(design)), rows_(std::move(rows)), paper_(paper)
{
    const QSizeF inches = paper.size(QPageSize::Inch);
    paperTwips_ = QSize(qRound(inches.width() * kTwipsPerInch), qRound(inches.height() * kTwipsPerInch));
    for (Section &section : design_.sections) {
        // A box is pushed down by the growing boxes above it, so those come first.
        std::stable_sort(section.controls.begin(), section.controls.end(),
                         [](const Control &a, const Control &b) { return a.box.top() < b.box.top(); });
        std::vector<int> columns;
        for (const Control &c : section.controls)
            columns.push_back(c.kind == ControlKind::TextBox ? rows_->column(c.column.toStdString()) : -1);
        columns_.push_back(std::move(columns));
    }

    const int top = design_.margin;
    const int bottom = bodyBottom();
    int y = top + put(SectionKind::ReportHeader, 0, 0, nullptr) + put(SectionKind::PageHeader, 0, 0, nullptr);
    Page page{0, 0};
    heights_.reserve(rows_->size());
    for (size_t row = 0; row < rows_->size(); ++row) {
        if (stop && row % 1024 == 0 && stop->load())
            throw LayoutStopped();
        const int height = put(SectionKind::Detail, 0, row, nullptr);
        heights_.push_back(height);
        // A block that does not fit moves whole to the next page; one that
        // fills no page by itself is printed where it starts.
        if (y + height > bottom && page.end > page.first) {
            pages_.push_back(page);
            page = {row, row};
            y = top + put(SectionKind::PageHeader, 0, 0, nullptr);
        }
        y += height;
        page.end = row + 1;
    }
    if (y + put(SectionKind::ReportFooter, 0, 0, nullptr) > bottom && page.end > page.first) {
        pages_.push_back(page);
        page = {rows_->size(), rows_->size()};
    }
    pages_.push_back(page);
}

int Layout::bodyBottom() const
{
    return paperTwips_.height() - design_.margin - put(SectionKind::PageFooter, 0, 0, nullptr);
}

int Layout::put(SectionKind kind, int top, size_t row, std::vector<PlacedItem> *out) const
{
    for (size_t s = 0; s < design_.sections.size(); ++s) {
        if (design_.sections[s].kind == kind)
            return place(s, top, row, out);
    }
    return 0;
}

int Layout::place(size_t sectionIndex, int top, size_t row, std::vector<PlacedItem> *out) const
{
    const Section &section = design_.sections[sectionIndex];
    const std::vector<int> &columns = columns_[sectionIndex];
    const size_t count = section.controls.size();
    std::vector<int> growth(count, 0), shift(count, 0);
    int extra = 0;
    for (size_t i = 0; i < count; ++i) {
        const Control &c = section.controls[i];
        if (!out && !c.grows)
            continue;
        const QString text = c.kind == ControlKind::TextBox ? rows_->text(row, columns[i]) : c.caption;
        if (c.grows)
            growth[i] = growthOf(c, text);
        for (size_t j = 0; j < i; ++j) {
            const QRect &above = section.controls[j].box;
            const bool isAbove = above.y() + above.height() <= c.box.y();
            // In its column: boxes that merely touch at an edge stay put.
            const int overlap = std::min(above.x() + above.width(), c.box.x() + c.box.width()) -
                                std::max(above.x(), c.box.x());
            if (isAbove && 2 * overlap > std::min(above.width(), c.box.width()))
                shift[i] = std::max(shift[i], shift[j] + growth[j]);
        }
        extra = std::max(extra, shift[i] + growth[i]);
        if (out) {
            out->push_back({c, QRect(design_.margin + c.box.x(), top + c.box.y() + shift[i],
                                     c.box.width(), c.box.height() + growth[i]), text});
            if (c.kind == ControlKind::TextBox && !c.grows)
                fitOnOneLine(out->back());
            else if (c.kind == ControlKind::Label)
                fitInBox(out->back());
        }
    }
    return section.height + extra;
}

std::vector<PlacedItem> Layout::items(int page) const
{
    std::vector<PlacedItem> out;
    const Page &p = pages_.at(size_t(page));
    int y = design_.margin;
    if (page == 0)
        y += put(SectionKind::ReportHeader, y, 0, &out);
    y += put(SectionKind::PageHeader, y, 0, &out);
    for (size_t row = p.first; row < p.end; ++row) {
        put(SectionKind::Detail, y, row, &out);
        y += heights_[row];
    }
    if (page == pageCount() - 1)
        put(SectionKind::ReportFooter, y, 0, &out);
    put(SectionKind::PageFooter, bodyBottom(), 0, &out);
    return out;
}

void Layout::paint(QPainter &painter, int page) const
{
    painter.save();
    painter.setPen(QPen(Qt::black, kThinLine));
    for (const PlacedItem &item : items(page)) {
        const QRect &r = item.rect;
        if (item.control.kind == ControlKind::Line) {
            painter.drawLine(r.topLeft(), QPoint(r.x() + r.width(), r.y()));
        } else if (!item.text.isEmpty()) {
            // Not clipped: a value too long for its box has grown, shrunk or been cut visibly.
            QTextLayout layout;
            layText(layout, item.text, item.control);
            layout.draw(&painter, r.topLeft());
        }
    }
    painter.restore();
}

bool Layout::print(QPagedPaintDevice &device, int from, int to, const PageProgress &progress) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int page = from; page <= to; ++page) {
        if (page > from)
            device.newPage();
        painter.save();
        painter.scale(device.logicalDpiX() / kTwipsPerInch, device.logicalDpiY() / kTwipsPerInch);
        paint(painter, page);
        painter.restore();
        if (progress && !progress(page - from + 1)) {
            painter.end();
            return false;
        }
    }
    return painter.end();
}

std::optional<QString> Layout::writePdf(const QString &path, const PageProgress &progress) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Zendrel"));
        writer.setTitle(QStringLiteral("Zendrel"));
        writer.setPageLayout(QPageLayout(paper_, QPageLayout::Portrait, QMarginsF()));
        if (!print(writer, 0, pageCount() - 1, progress))
            return QCoreApplication::translate("report", "The pages could not be drawn.");
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace report
