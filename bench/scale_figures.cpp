/*
 * Times single steps of the window over a large book: the name box's popup, pressing the report
 * button, spawning two programs, and the duplicate search. Each figure wraps the measured work in
 * `seconds` and hands the result to `Figures::add`. The report measure creates and loads its own
 * window. The duplicate search opens its own read-only connection, so it does not depend on a
 * window's state.
 */
#include "bench/scale_figures.h"

#include "bench/start_figures.h"

#include "duplicates/duplicate_finder.h"
#include "main_window/frm_appointment.h"
#include "report/namewise_rep.h"
#include "report/print_command.h"
#include "store/contact_book.h"
#include "store/sqlite.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>

#include <algorithm>

namespace bench {

void measureNamePopup(frm_appointment &w, Figures &figures)
{
    auto *names = w.findChild<QComboBox *>(QStringLiteral("Cmb_Patie_Name"));
    // The one `processEvents` pass lets the popup lay out and paint inside the timed span.
    figures.add("name choices: popup opened", Unit::Seconds, seconds([&] {
                    names->showPopup();
                    QApplication::processEvents();
                }));
    // Hiding the popup and handling its events means no open popup is left over the window for the
    // next measure.
    names->hidePopup();
    QApplication::processEvents();
}

void measureReportPress(const QString &folder, Figures &figures)
{
    frm_appointment w(folder);
    // A book that fails to load ends the measure with a StoreError instead of timing an empty
    // window.
    if (!w.load())
        throw store::StoreError(-1, "The window could not open the address book.");
    // Timing ends after one pass of events following the click, and the report goes on laying out
    // its later pages after that.
    figures.add("report: press until the preview shows page 1", Unit::Seconds, seconds([&] {
                    w.findChild<QPushButton *>(QStringLiteral("cmd_report"))->click();
                    QApplication::processEvents();
                }));
    if (!w.printCommand()->preview() || !w.printCommand()->preview()->isVisible())
        std::fprintf(stderr, "warning: the report preview did not open\n");
    double longest = 0;
    figures.add("report: press until every page is laid out", Unit::Seconds, seconds([&] {
                    // Each `processEvents` call counts as one step of the window. Its wall time,
                    // in seconds, is kept if it is the longest seen, so a single slow step shows
                    // up even when the total is short.
                    while (!w.printCommand()->report()->complete()) {
                        QElapsedTimer step;
                        step.start();
                        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
                        longest = std::max(longest, step.nsecsElapsed() / 1e9);
                    }
                }));
    // `longest` is filled only by the loop above, so it is 0 when the report was already complete.
    figures.add("report: longest step of the window while the report lays out", Unit::Seconds, longest);
}

void measureProcessStart(const QString &folder, Figures &figures)
{
    // Both helper programs are looked for in the folder that holds this benchmark's executable.
    const std::string programs = QCoreApplication::applicationDirPath().toStdString();
    figures.add("process start: an empty Qt window shown", Unit::Seconds, processSeconds(programs + "/empty_window", {}));
    figures.add("process start: Zendrel's window shown", Unit::Seconds,
                processSeconds(programs + "/zendrel_start", {folder.toStdString()}), "floor");
}

void measureDuplicateSearch(const std::string &path, Figures &figures)
{
    // Gets a read-only connection of its own, apart from any window's.
    store::Database db(path, store::Database::Mode::ReadOnly);
    store::ContactBook book(db);
    // The groups are kept outside the lambda so that only the search is timed and their number is
    // read afterwards.
    std::optional<std::vector<duplicates::Group>> groups;
    figures.add("duplicates: every group found", Unit::Seconds,
                seconds([&] { groups = duplicates::findDuplicates(book); }));
    figures.add("duplicates: groups", Unit::Count, double(groups->size()));
}

} // namespace bench
