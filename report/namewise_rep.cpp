/*
 * Builds the contact list's banded design in code and turns it into pages in two ways. Refresh
 * lays out every row read through Command1 on the calling thread. ShowFirstPage lays out a short
 * snapshot at once and has a LayoutJob thread make the full layout. A generation counter, bumped
 * on every new build, tells a result posted back by that thread whether it is still wanted.
 */
#include "report/namewise_rep.h"

#include "report/data_environment.h"
#include "report/print_command.h"
#include "report/report_preview.h"
#include "store/fields.h"
#include "store/sqlite.h"
#include "ui/message_boxes.h"

#include <QCoreApplication>
#include <QLocale>

#include <thread>

namespace report {

// Reads every row and lays the pages out on a thread of its own, then hands
// them (or what went wrong) to `done` on the receiver's thread. Destroying
// it stops the layout and waits for the thread.
class LayoutJob {
public:
    using Done = std::function<void(std::shared_ptr<const Layout> pages, const QString &problem)>;
    // Everything the thread uses is copied into its lambda, so the arguments may go away once the
    // constructor returns; only stop_ is shared, through this.
    LayoutJob(ReportDesign design, std::string path, QPageSize paper, QObject *receiver, Done done)
        : thread_([=, this] {
              auto hand = [&](std::shared_ptr<const Layout> pages, const QString &problem) {
                  // The queued call runs done on the receiver's thread and carries its own copies
                  // of done, the pages and the problem.
                  QMetaObject::invokeMethod(receiver, [=] { done(pages, problem); }, Qt::QueuedConnection);
              };
              try {
                  auto rows = std::make_shared<const store::ContactSnapshot>(path);
                  // The layout is given the stop flag and throws LayoutStopped once the destructor
                  // sets it; that case hands nothing back.
                  hand(std::make_shared<const Layout>(design, rows, paper, &stop_), {});
              } catch (const LayoutStopped &) {
              } catch (const std::exception &e) {
                  // Any other failure, reading the rows included, reaches done as null pages with
                  // the exception's text.
                  hand(nullptr, QString::fromStdString(e.what()));
              }
          })
    {
    }
    ~LayoutJob()
    {
        stop_ = true;
        // A result posted just before the flag was seen may still arrive; the caller's generation
        // check drops it.
        thread_.join();
    }

private:
    // Declared before thread_, so the flag is initialised before the thread that reads it starts.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

namespace {

using store::Field;

// The first page needs no more rows than this; a report of no more rows
// than kLaidOutAtOnce is laid out whole at once.
constexpr size_t kFirstRows = 64;
constexpr size_t kLaidOutAtOnce = 2000;

// The printed captions are in the language of the program's texts.
Control label(const char *name, QRect box, const char *caption, qreal points = 8.25, bool bold = false)
{
    // The caption is translated here, once per design built, so the language installed at that
    // moment is the one printed.
    return {name, ControlKind::Label, box, QCoreApplication::translate("report", caption), {}, points, bold, false};
}

Control textBox(const char *name, QRect box, store::Field field, bool grows = false)
{
    return {name, ControlKind::TextBox, box, {}, QLatin1String(store::facts(field).column), 8.25, false, grows};
}

Control line(const char *name, int left, int top, int width)
{
    return {name, ControlKind::Line, QRect(left, top, width, 0), {}, {}, 8.25, false, false};
}

ReportDesign design()
{
    ReportDesign d{7920, 1440, {}};
    d.sections.push_back({"Section4", SectionKind::ReportHeader, 345, {
        label("Label1", {1872, 0, 2880, 285}, "Zendrel", 12, true),
        label("Label2", {5616, 0, 2010, 285}, ""),
    }});
    d.sections.push_back({"Section2", SectionKind::PageHeader, 465, {
        label("Label4", {0, 0, 1440, 288}, QT_TRANSLATE_NOOP("report", "Name"), 9.75, true),
        label("Label5", {1440, 0, 1440, 288}, QT_TRANSLATE_NOOP("report", "Address"), 9.75, true),
        label("Label6", {3456, 0, 1305, 432}, QT_TRANSLATE_NOOP("report", "Home/ Work/ Mobile Phone"), 8.25, true),
        label("Label7", {4896, 0, 1728, 432}, QT_TRANSLATE_NOOP("report", "Email id /Web site URL"), 9.75, true),
        line("Line1", 0, 0, 7776),
        line("Line2", 0, 432, 7776),
    }});
    // Line3 sits at 1440 in a 1455-twip block, leaving 15 twips below the rule before the next
    // block.
    d.sections.push_back({"Section1", SectionKind::Detail, 1455, {
        textBox("Text1", {0, 0, 1728, 288}, Field::name, true),
        textBox("Text2", {1728, 0, 2016, 288}, Field::ad1),
        textBox("Text3", {1728, 288, 2016, 288}, Field::ad2),
        textBox("Text4", {1728, 576, 2016, 288}, Field::city),
        textBox("Text5", {1728, 864, 2016, 288}, Field::state),
        textBox("Text6", {1728, 1152, 2016, 288}, Field::zip),
        textBox("Text7", {3744, 0, 1140, 300}, Field::countryCode),
        textBox("Text8", {3744, 288, 1152, 288}, Field::homeNo),
        textBox("Text9", {3744, 576, 1152, 288}, Field::workNo),
        textBox("Text10", {3744, 864, 1155, 279}, Field::mobile),
        textBox("Text11", {4896, 0, 2880, 288}, Field::email, true),
        textBox("Text12", {4896, 288, 2880, 285}, Field::url, true),
        line("Line3", 0, 1440, 7920),
    }});
    d.sections.push_back({"Section3", SectionKind::PageFooter, 15, {}});
    d.sections.push_back({"Section5", SectionKind::ReportFooter, 45, {}});
    return d;
}

} // namespace

Namewise_rep::Namewise_rep(DataEnvironment1 &dataSource) : data_(dataSource), design_(design()) {}

Namewise_rep::~Namewise_rep() = default;

QPageSize Namewise_rep::defaultPaper()
{
    return QPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4);
}

void Namewise_rep::Refresh()
{
    // Stopping the job first keeps a full layout it finishes later from replacing these pages;
    // bumping generation_ discards one it already posted.
    job_.reset();
    ++generation_;
    // Command1 may throw before the assignment, which leaves layout_ and the preview on the
    // earlier pages.
    layout_ = std::make_shared<const Layout>(design_, data_.Command1(), defaultPaper());
    if (preview_)
        preview_->showPages(layout_);
}

void Namewise_rep::ShowFirstPage()
{
    job_.reset();
    const std::string path = data_.AppointmentConnection.databasePath().toStdString();
    // Reads only kFirstRows rows straight from the file, not through Command1.
    const auto first = std::make_shared<const store::ContactSnapshot>(store::ContactSnapshot::firstRows(path, kFirstRows));
    // With at most kLaidOutAtOnce rows in all, the full layout is made here and the preview opens
    // complete.
    if (first->total() <= kLaidOutAtOnce) {
        Refresh();
        Show();
        return;
    }
    layout_ = std::make_shared<const Layout>(design_, first, defaultPaper());
    // The preview must exist before the job, which queues its result to this widget's thread.
    if (!preview_)
        preview_ = std::make_unique<ReportPreview>();
    // Pages handed over after a later press or Refresh are no longer wanted.
    const int generation = ++generation_;
    job_ = std::make_unique<LayoutJob>(
        design_, path, defaultPaper(), preview_.get(),
        [this, generation](std::shared_ptr<const Layout> pages, const QString &problem) {
            if (generation != generation_)
                return;
            // The running callback is the queued call's copy, so destroying the job here is
            // allowed; complete() turns true from here on.
            job_.reset();
            if (!pages) {
                // On failure the preview keeps the first page built from the short snapshot.
                ui::plain(preview_.get(), reportNotMade(problem));
                return;
            }
            layout_ = std::move(pages);
            preview_->showPages(layout_, true);
        });
    Show();
}

void Namewise_rep::Show()
{
    if (!preview_)
        preview_ = std::make_unique<ReportPreview>();
    // Called again while the preview is open, this re-shows the current pages and brings the
    // window forward.
    preview_->showPages(layout_, complete());
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
}

} // namespace report
