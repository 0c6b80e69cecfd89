// Measures Zendrel over address books of synthetic contacts and prints the
// median of each figure, beside what SQLite alone takes for the same rows.
//
//   zendrel_bench [--sizes 1000,10000,100000,1000000] [--runs 5] [--seed 6] [--books repeated,real]
//                 [--only exchange|sync|duplicates|search]
//   zendrel_bench --start-up [--sizes 10000,100000,1000000] [--runs 5] [--seed 6] [--books repeated,real]
//
// With --start-up it measures only the start of whole processes until their
// window is drawn on the screen of an X server of its own, the real program
// among them (bench/start_figures.h).

#include "bench/exchange_figures.h"
#include "bench/figures.h"
#include "bench/measuring_sticks.h"
#include "bench/scale_figures.h"
#include "bench/search_figures.h"
#include "bench/start_figures.h"
#include "bench/sync_figures.h"
#include "bench/synthetic_book.h"

#include "main_window/contact_list_model.h"
#include "main_window/frm_appointment.h"
#include "reading/contact_listing.h"
#include "report/data_environment.h"
#include "report/namewise_rep.h"
#include "store/contact_book.h"
#include "store/contact_table.h"
#include "ui/message_boxes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableView>

#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <thread>

namespace {

using bench::Figures;
using bench::seconds;
using bench::Unit;

// The report is written whole up to this many contacts: a printed list of
// a million contacts is some 140,000 pages. Its first page is measured at
// every size.
constexpr int64_t kLargestReport = 100'000;
// Import and export too: an address book file to move is rarely larger.
constexpr int64_t kLargestExchange = 100'000;

struct Options {
    std::vector<int64_t> sizes = {1'000, 10'000, 100'000, 1'000'000};
    int runs = 5;
    uint64_t seed = 6;
    std::vector<bench::NameKind> books = {bench::NameKind::Repeated, bench::NameKind::Real};
    bool startUp = false;
    bool exchangeOnly = false;
    bool syncOnly = false;
    bool duplicatesOnly = false;
    bool searchOnly = false;
};

[[noreturn]] void usage(const char *problem)
{
    std::fprintf(stderr,
                 "%s\nusage: zendrel_bench [--start-up] [--sizes N,N,...] [--runs R] [--seed S] [--books repeated,real] "
                 "[--only exchange|sync|duplicates|search]\n",
                 problem);
    std::exit(2);
}

Options parse(const QStringList &arguments)
{
    Options options;
    bool sized = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString option = arguments[i];
        if (option == "--help" || option == "-h")
            usage("Measures Zendrel at each number of contacts and prints medians of several runs.");
        if (option == "--start-up") {
            options.startUp = true;
            continue;
        }
        if (i + 1 >= arguments.size())
            usage("An option lacks its value.");
        const QString value = arguments[++i];
        bool ok = true;
        if (option == "--sizes") {
            sized = true;
            options.sizes.clear();
            for (const QString &size : value.split(',')) {
                const qlonglong n = size.toLongLong(&ok);
                if (!ok || n < 1)
                    usage("--sizes takes whole numbers of contacts, at least 1, separated by commas.");
                options.sizes.push_back(n);
            }
        } else if (option == "--runs") {
            options.runs = value.toInt(&ok);
            if (!ok || options.runs < 1)
                usage("--runs takes a whole number, at least 1.");
        } else if (option == "--books") {
            options.books.clear();
            for (const QString &book : value.split(','))
                if (book == "repeated" || book == "real")
                    options.books.push_back(book == "real" ? bench::NameKind::Real : bench::NameKind::Repeated);
                else
                    usage("--books takes repeated, real or both, separated by a comma.");
        } else if (option == "--only") {
            if (value != "exchange" && value != "sync" && value != "duplicates" && value != "search")
                usage("--only takes exchange (the import and export figures alone), sync (the sync with a "
                      "contacts server beside vdirsyncer), duplicates (the search for duplicates alone) or search "
                      "(search as you type over contacts without and with kept cards).");
            (value == "sync"         ? options.syncOnly
             : value == "duplicates" ? options.duplicatesOnly
             : value == "search"     ? options.searchOnly
                                     : options.exchangeOnly) = true;
        } else if (option == "--seed") {
            options.seed = value.toULongLong(&ok);
            if (!ok)
                usage("--seed takes a whole number.");
        } else {
            usage("Unknown option.");
        }
    }
    // The start-up set has an empty book of its own besides the sizes.
    if (options.startUp && !sized)
        options.sizes = {10'000, 100'000, 1'000'000};
    return options;
}

// A message box other than the delete confirmation and the question before
// changing a stored contact (answered: change it) means a step failed: said
// on the error output, so a figure is never taken for a failed step.
void answerBoxes()
{
    ui::setBoxAnswerer([](const ui::BoxRequest &box) {
        if (box.kind != ui::BoxKind::Confirmation && box.kind != ui::BoxKind::Choice)
            std::fprintf(stderr, "warning: the window showed \"%s\"\n", qPrintable(box.text));
        return QMessageBox::Yes;
    });
}

void expectRows(frm_appointment &w, int rows, const char *step)
{
    if (w.listModel()->rowCount() != rows)
        std::fprintf(stderr, "warning: after %s the list has %d rows, not %d\n", step,
                     w.listModel()->rowCount(), rows);
}

// The listed text and the orders of a list filled from a fresh connection,
// counted by the model and as the process's resident memory grows.
void measureListMemory(const std::string &path, int64_t contacts, Figures &figures)
{
    store::Database db(path, store::Database::Mode::ReadOnly);
    store::ContactBook book(db);
    const int64_t before = bench::residentBytes();
    const bool peakKnown = bench::resetPeakResident();
    ContactListModel model;
    store::ContactListing listing;
    listing.readAll(book);
    model.fill(std::move(listing));
    const int64_t peak = bench::peakResidentBytes();
    const int64_t after = bench::residentBytes();
    const double n = double(contacts);
    figures.add("memory: listing + model, as counted", Unit::BytesPerContact, double(model.memoryUsed()) / n);
    figures.add("memory: resident growth, list filled", Unit::BytesPerContact, double(after - before) / n);
    if (peakKnown)
        figures.add("memory: resident peak growth during the fill", Unit::BytesPerContact, double(peak - before) / n);
}

template <class T>
T *control(frm_appointment &w, const char *name)
{
    return w.findChild<T *>(QLatin1String(name));
}

// Types a contact into the entry panel and presses Save.
void saveContact(frm_appointment &w, const QString &name, const QString &city)
{
    control<QComboBox>(w, "Cmb_Patie_Name")->setEditText(name);
    control<QLineEdit>(w, "Ad1")->setText(QStringLiteral("12 Benchmark Road"));
    control<QLineEdit>(w, "City")->setText(city);
    control<QLineEdit>(w, "homeph")->setText(QStringLiteral("555-010-0100"));
    control<QLineEdit>(w, "emailid")->setText(QStringLiteral("bench@mail.example.com"));
    control<QPushButton>(w, "Cmd_Psave")->click();
}

// One run of every figure of the main window, over a copy of the book that
// the run may change.
void measureWindow(const QString &folder, int64_t contacts, int run, Figures &figures)
{
    const int64_t before = bench::residentBytes();
    std::unique_ptr<frm_appointment> window;
    figures.add("start-up: window made, load(), shown", Unit::Seconds, seconds([&] {
                    window = std::make_unique<frm_appointment>(folder);
                    if (!window->load())
                        throw store::StoreError(-1, "The window could not open the address book.");
                    window->showLoaded();
                    QApplication::processEvents();
                }), "floor");
    frm_appointment &w = *window;
    int rows = int(contacts);
    expectRows(w, rows, "the start-up");

    figures.add("list fill: list_values()", Unit::Seconds, seconds([&] { w.list_values(); }), "floor");
    const std::pair<const char *, int> sorts[] = {
        {"sort by name (column 1)", 1}, {"sort by city (column 7)", 7},
        {"sort by home phone (column 2)", 2}, {"sort by S No (column 0)", 0}};
    for (const auto &[label, column] : sorts)
        figures.add(label, Unit::Seconds, seconds([&] { w.listModel()->sortByColumn(column); }));

    auto *picker = control<QDateEdit>(w, "DTP_sel_date");
    figures.add("date picker change, list updated", Unit::Seconds,
                seconds([&] { picker->setDate(picker->date().addDays(-1)); }));

    // Read in the background after start-up; waited for here.
    figures.add("name index: read after start-up, waited for", Unit::Seconds,
                seconds([&] { w.book().findByName(QStringLiteral("no such name")); }));
    figures.add("memory: resident growth, window started (list, name choices, name index)", Unit::BytesPerContact,
                double(bench::residentBytes() - before) / double(contacts));
    bench::measureNamePopup(w, figures);
    bench::measureSearch(w, figures);

    figures.add("Save of a new contact, list updated", Unit::Seconds, seconds([&] {
                    saveContact(w, QStringLiteral("Bench New Contact %1").arg(run), QStringLiteral("Zürich"));
                }));
    expectRows(w, ++rows, "Save of a new contact");

    // An existing name typed in lower case changes its first row.
    auto listedName = [&](int64_t row) { return w.listModel()->shown(int(row))[store::Field::name]->toLower(); };
    const QString known = listedName(rows / 2);
    figures.add("Save of a changed contact, list updated", Unit::Seconds,
                seconds([&] { saveContact(w, known, QStringLiteral("Changed City %1").arg(run)); }));
    expectRows(w, rows, "Save of a changed contact");

    control<QTableView>(w, "LV_Appoint")->setCurrentIndex(w.listModel()->index(rows / 2, 0));
    figures.add("Delete of the selected row, list updated", Unit::Seconds,
                seconds([&] { control<QAction>(w, "mnuDelt")->trigger(); }));
    expectRows(w, --rows, "Delete");

    // Many lookups of names spread over the book, as typed: mixed case.
    constexpr int kLookups = 500;
    QStringList typed;
    for (int i = 0; i < kLookups; ++i)
        typed << listedName((int64_t(i) * 7919 + run) % rows);
    int found = 0;
    const double lookups = seconds([&] {
        for (const QString &name : typed)
            found += w.book().findByName(name) ? 1 : 0;
    });
    figures.add("name lookup: findByName, each", Unit::Seconds, lookups / kLookups);
    if (found < kLookups * 9 / 10)
        std::fprintf(stderr, "warning: only %d of %d name lookups found a contact\n", found, kLookups);

    // Over the window's own connection, as patieName reads.
    const store::Database &db = w.appointments().cn().database();
    figures.add("select distinct", Unit::Seconds, seconds([&] { bench::stepDistinctNames(db); }));
    figures.add("name choices: patieName()", Unit::Seconds, seconds([&] { w.patieName(); }), "select distinct");
}

// One run of the report's figures: the layout alone, and the whole report
// rendered to a PDF file with the memory that takes.
void measureReport(const QString &folder, Figures &figures)
{
    report::DataEnvironment1 data(folder);
    report::Namewise_rep report(data);
    figures.add("report: rows read and laid out (Refresh)", Unit::Seconds, seconds([&] { report.Refresh(); }));
    const QString pdf = QDir(folder).filePath(QStringLiteral("report.pdf"));
    const int64_t before = bench::residentBytes();
    const bool peakKnown = bench::resetPeakResident();
    figures.add("report: PDF of every page written", Unit::Seconds, seconds([&] {
                    if (auto problem = report.pages()->writePdf(pdf))
                        throw store::StoreError(-1, problem->toStdString());
                }));
    if (peakKnown)
        figures.add("report: resident peak growth while writing the PDF, MB", Unit::Count,
                    double(bench::peakResidentBytes() - before) / 1e6);
    figures.add("report: pages", Unit::Count, report.pages()->pageCount());
    QFile::remove(pdf);
}

// Makes the book for one size once, then measures it `runs` times.
void measureSize(const QString &scratch, int64_t contacts, bench::NameKind kind, const Options &options)
{
    const std::string pristine = QDir(scratch).filePath(QStringLiteral("book-%1.mdb").arg(contacts)).toStdString();
    const QString folder = QDir(scratch).filePath(QStringLiteral("work-%1").arg(contacts));
    QDir().mkpath(folder);
    const std::string working = QDir(folder).filePath(store::kDatabaseFileName).toStdString();

    bench::BookShape shape;
    const double made = seconds([&] { shape = bench::makeSyntheticBook(pristine, contacts, options.seed, kind); });
    std::printf("# %lld contacts, %s names: made in %.1f s, %lld distinct names, %.0f bytes a row, file %.1f MB\n",
                (long long)contacts, kind == bench::NameKind::Real ? "real" : "repeated", made,
                (long long)shape.distinctNames, shape.bytesPerRow,
                double(std::filesystem::file_size(pristine)) / 1e6);
    std::fflush(stdout);

    Figures figures(contacts);
    if (options.syncOnly)
        bench::measureSync(pristine, folder, options.runs, figures);
    if (options.searchOnly)
        bench::measureSearchOfCards(pristine, folder, options.runs, figures);
    const int windowRuns = options.syncOnly || options.searchOnly ? 0 : options.runs;
    for (int run = 0; run < windowRuns; ++run) {
        if (options.exchangeOnly) {
            if (contacts <= kLargestExchange)
                bench::measureExchange(pristine, folder, figures);
            continue;
        }
        if (options.duplicatesOnly) {
            bench::measureDuplicateSearch(pristine, figures);
            continue;
        }
        std::filesystem::copy_file(pristine, working, std::filesystem::copy_options::overwrite_existing);
        // The copy's pages go to disk now, not in the first Save's sync.
        if (const int fd = ::open(working.c_str(), O_RDONLY); fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        {
            const store::Database db(pristine, store::Database::Mode::ReadOnly);
            figures.add("floor", Unit::Seconds, seconds([&] { bench::stepListedColumns(db); }));
        }
        measureListMemory(pristine, contacts, figures);
        measureWindow(folder, contacts, run, figures);
        bench::measureProcessStart(folder, figures);
        bench::measureReportPress(folder, figures);
        if (contacts <= kLargestReport)
            measureReport(folder, figures);
        bench::measureDuplicateSearch(pristine, figures);
        if (contacts <= kLargestExchange)
            bench::measureExchange(pristine, folder, figures);
    }
    Figures::printHeading(stdout);
    figures.print(stdout);
    std::printf("\n");

    std::filesystem::remove(pristine);
    std::filesystem::remove_all(folder.toStdString());
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Options options = parse(QCoreApplication::arguments());
    // The list's text order follows the locale: one fixed locale keeps the
    // figures comparable between machines.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    answerBoxes();

    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "No temporary folder could be made: %s\n", qPrintable(scratch.errorString()));
        return 1;
    }
    // The list's look that a user kept (its sort column) must not change the
    // figures; the windows of this process and of zendrel_start keep theirs here.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.path()));
    std::printf("# Zendrel benchmark: %d runs a size, medians; seed %llu; SQLite %s, Qt %s, %u cores\n",
                options.runs, (unsigned long long)options.seed, sqlite3_libversion(), qVersion(),
                std::thread::hardware_concurrency());
    if (!options.startUp)
        std::printf("# floor: rowid and the 7 listed columns stepped through the SQLite C API, nothing copied\n");
    try {
        if (options.startUp)
            for (bench::NameKind kind : options.books)
                bench::measureStartUp(scratch.path(), options.sizes, options.runs, options.seed, kind);
        else
            for (int64_t contacts : options.sizes)
                for (bench::NameKind kind : options.books)
                    measureSize(scratch.path(), contacts, kind, options);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "The benchmark stopped: %s\n", e.what());
        return 1;
    }
    ui::setBoxAnswerer(nullptr);
    return 0;
}
