#include "bench/start_figures.h"

#include "bench/measuring_sticks.h"
#include "store/appointments_class.h"
#include "store/sqlite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <poll.h>
#include <set>
#include <pty.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

extern char **environ;

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The environment as `changes` leave it, in the form exec takes.
class ChangedEnvironment {
public:
    explicit ChangedEnvironment(const Environment &changes)
    {
        for (char **e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool changed = false;
            for (const auto &change : changes)
                changed = changed || change.first == name;
            if (!changed)
                entries_.push_back(entry);
        }
        for (const auto &[name, value] : changes)
            entries_.push_back(name + '=' + value);
        for (std::string &entry : entries_)
            pointers_.push_back(entry.data());
        pointers_.push_back(nullptr);
    }
    char **get() { return pointers_.data(); }

private:
    std::vector<std::string> entries_;
    std::vector<char *> pointers_;
};

std::vector<char *> argv(const std::string &program, std::vector<std::string> &arguments)
{
    std::vector<char *> out{const_cast<char *>(program.c_str())};
    for (std::string &a : arguments)
        out.push_back(a.data());
    out.push_back(nullptr);
    return out;
}

// An X server of its own on a display it chose, ended with this object.
class VirtualScreen {
public:
    VirtualScreen()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error("No pipe for the X server's display number.");
        std::vector<std::string> arguments = {"-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                                              "-nolisten", "tcp"};
        const std::string program = "Xvfb";
        auto args = argv(program, arguments);
        const int spawned = posix_spawnp(&pid_, program.c_str(), nullptr, nullptr, args.data(), environ);
        ::close(fds[1]);
        if (spawned != 0) {
            ::close(fds[0]);
            throw std::runtime_error("Xvfb could not be started; ./zendrel.sh bench installs it.");
        }
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.empty())
            throw std::runtime_error("Xvfb did not say which display it runs.");
        display_ = ':' + number;
    }
    ~VirtualScreen()
    {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    VirtualScreen(const VirtualScreen &) = delete;
    VirtualScreen &operator=(const VirtualScreen &) = delete;
    const std::string &display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

// abook's own file format, one section a contact.
void writeAbookFile(const std::string &path, int64_t contacts, uint64_t seed, NameKind kind)
{
    std::ofstream out(path);
    out << "# abook addressbook file\n\n[format]\nprogram=abook\nversion=0.6.1\n";
    int64_t n = 0;
    // Zendrel's columns as abook names them (the last change has no field).
    const std::array<const char *, 13> fields = {"name",  "address", "address2",  "city",   "state",
                                                 "zip",   "country", "phone",     "workphone", "mobile",
                                                 "email", "url",     "notes"};
    forEachSyntheticRow(contacts, seed, kind, [&](const SyntheticRow &row) {
        out << "\n[" << n++ << "]\n";
        for (size_t c = 0; c < fields.size(); ++c)
            if (!row[c].empty())
                out << fields[c] << '=' << row[c] << '\n';
    });
    if (!out.flush())
        throw std::runtime_error("The abook file " + path + " could not be written.");
}

// Seconds from starting abook in an 80x24 pseudo-terminal until its first
// screen is written: the list's top rows, the position counter that names
// the number of contacts and the column headings, which curses writes last.
double abookFirstScreen(const std::string &file, int64_t contacts, const std::string &home)
{
    const std::string counter = '/' + std::to_string(contacts), heading = "Home Phone";
    std::vector<std::string> arguments = {"--datafile", file};
    const std::string program = "abook";
    auto args = argv(program, arguments);
    ChangedEnvironment environment({{"HOME", home}, {"TERM", "xterm"}});
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    int terminal = -1;
    const auto start = Clock::now();
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
    if (pid < 0)
        throw std::runtime_error("No pseudo-terminal for abook.");
    if (pid == 0) {
        execvpe(program.c_str(), args.data(), environment.get());
        std::_Exit(127);
    }
    std::string screen;
    double took = -1;
    char buffer[65536];
    pollfd wait{terminal, POLLIN, 0};
    while (took < 0 && ::poll(&wait, 1, 60'000) > 0) {
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got <= 0)
            break;
        screen.append(buffer, size_t(got));
        if (screen.find(counter) != std::string::npos && screen.find(heading) != std::string::npos)
            took = since(start);
    }
    // Killed, so that it does not write the file back.
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(terminal);
    if (took < 0)
        throw std::runtime_error("abook did not show its first screen; ./zendrel.sh bench installs it.");
    return took;
}

// Watches an X screen for new top-level windows and tells when the first of
// them is drawn: the X server's DAMAGE extension reports the first drawing
// into a window, which for a Qt window is its whole first paint, done once
// the window is mapped and exposed.
class ScreenWatch {
public:
    explicit ScreenWatch(const std::string &display) : connection_(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(connection_))
            throw std::runtime_error("No connection to the X server on " + display + '.');
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!damage || !damage->present)
            throw std::runtime_error("The X server on " + display + " has no DAMAGE extension.");
        damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        roundTrip();
    }
    ~ScreenWatch() { xcb_disconnect(connection_); }
    ScreenWatch(const ScreenWatch &) = delete;
    ScreenWatch &operator=(const ScreenWatch &) = delete;

    // Waits until a window that `pid` made is first drawn; false when the
    // process ended first or a minute passed.
    bool waitUntilDrawn(pid_t pid)
    {
        std::vector<xcb_damage_damage_t> damages;
        bool drawn = false;
        const auto start = Clock::now();
        while (!drawn && since(start) < 60) {
            xcb_generic_event_t *event = xcb_poll_for_event(connection_);
            if (!event) {
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) == pid)
                    break;
                pollfd wait{xcb_get_file_descriptor(connection_), POLLIN, 0};
                ::poll(&wait, 1, 50);
                continue;
            }
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
                // Pop-ups and tool tips pass over the window manager; a main window does not.
                if (created->parent == root_ && !created->override_redirect) {
                    damages.push_back(xcb_generate_id(connection_));
                    xcb_damage_create(connection_, damages.back(), created->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                    xcb_flush(connection_);
                }
            } else if (type == damageEvent_) {
                drawn = true;
            }
            free(event);
        }
        for (xcb_damage_damage_t damage : damages)
            xcb_damage_destroy(connection_, damage);
        return drawn;
    }

    // Forgets what the last process's windows sent.
    void drain()
    {
        roundTrip();
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection_))
            free(event);
    }

private:
    void roundTrip() { free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

    xcb_connection_t *connection_;
    xcb_window_t root_ = 0;
    uint8_t damageEvent_ = 0;
};

// What a process showed: how long its window took to be drawn, and what it
// held then.
struct Shown {
    double seconds = 0;
    int64_t residentBytes = 0;
    int64_t libraries = 0;
};

// The resident memory and the shared libraries mapped into process `pid`.
void readProcess(pid_t pid, Shown &shown)
{
    const std::string folder = "/proc/" + std::to_string(pid);
    std::ifstream status(folder + "/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            status >> shown.residentBytes;
            shown.residentBytes *= 1024;
        }
    std::ifstream maps(folder + "/maps");
    std::set<std::string> libraries;
    for (std::string line; std::getline(maps, line);)
        if (const size_t path = line.find('/'); path != std::string::npos && line.find(".so", path) != std::string::npos)
            libraries.insert(line.substr(path));
    shown.libraries = int64_t(libraries.size());
}

// Starts `program` and times it until its window is drawn on the watched
// screen; then reads what it holds and kills it (a program that stays
// open, like Zendrel, would otherwise be waited on for ever).
Shown timeUntilDrawn(ScreenWatch &watch, const std::string &program, std::vector<std::string> arguments,
                     const Environment &changes)
{
    auto args = argv(program, arguments);
    ChangedEnvironment environment(changes);
    Shown shown;
    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, args.data(), environment.get()) != 0)
        throw std::runtime_error(program + " could not be started.");
    const bool drawn = watch.waitUntilDrawn(pid);
    shown.seconds = since(start);
    readProcess(pid, shown);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    watch.drain();
    if (!drawn)
        throw std::runtime_error(program + " showed no window.");
    return shown;
}

} // namespace

double processSeconds(const std::string &program, const std::vector<std::string> &arguments, const Environment &changes)
{
    std::vector<std::string> copy = arguments;
    auto args = argv(program, copy);
    ChangedEnvironment environment(changes);
    const auto start = Clock::now();
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, args.data(), environment.get()) != 0 ||
        ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "warning: %s failed\n", program.c_str());
    return since(start);
}

void measureStartUp(const QString &scratch, const std::vector<int64_t> &sizes, int runs, uint64_t seed, NameKind kind)
{
    const VirtualScreen screen;
    ScreenWatch watch(screen.display());
    const std::string built = QCoreApplication::applicationDirPath().toStdString();
    const std::string emptyWindow = built + "/empty_window";
    // The locale a fresh machine has, and a named one.
    const std::array<std::string, 2> locales = {"C.UTF-8", "en_US.UTF-8"};
    auto environment = [&](const std::string &locale) {
        return Environment{{"DISPLAY", screen.display()}, {"QT_QPA_PLATFORM", "xcb"}, {"LANG", locale},
                           {"LC_ALL", locale},            {"LANGUAGE", locale}};
    };
    std::map<std::string, double> emptyBookResident; // by locale, from the empty book's table

    std::vector<int64_t> books = {0};
    books.insert(books.end(), sizes.begin(), sizes.end());
    for (const int64_t contacts : books) {
        // The real program in a program folder of its own, the book beside it.
        const QString folder = QDir(scratch).filePath(QStringLiteral("program-%1").arg(contacts));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const std::string book = QDir(folder).filePath(store::kDatabaseFileName).toStdString();
        const std::string zendrel = QDir(folder).filePath(QStringLiteral("zendrel")).toStdString();
        if (!QFile::copy(QString::fromStdString(built + "/zendrel"), QString::fromStdString(zendrel)))
            throw std::runtime_error("The program could not be copied to " + folder.toStdString() + '.');
        makeSyntheticBook(book, contacts, seed, kind);
        // abook reads its whole file into memory first; a million contacts are beyond what it is made for.
        const bool withAbook = contacts > 0 && contacts <= 100'000;
        const std::string abookFile = QDir(scratch).filePath(QStringLiteral("abook-%1").arg(contacts)).toStdString();
        if (withAbook)
            writeAbookFile(abookFile, contacts, seed, kind);

        const std::string sqliteLabel = "SQLite's read of the listed columns", abookLabel = "abook's first screen";
        Figures figures(contacts);
        std::map<std::string, double> emptyWindowSeconds;
        double sqliteSeconds = 0;
        using Case = std::function<void()>;
        std::vector<Case> cases;
        cases.push_back([&] {
            sqliteSeconds = seconds([&] {
                const store::Database db(book, store::Database::Mode::ReadOnly);
                stepListedColumns(db);
            });
            figures.add(sqliteLabel, Unit::Seconds, sqliteSeconds);
        });
        for (const std::string &locale : locales) {
            const std::string qtLabel = "an empty Qt window, " + locale;
            const std::string zendrelLabel = "Zendrel, " + locale;
            cases.push_back([&, locale, qtLabel] {
                const Shown shown = timeUntilDrawn(watch, emptyWindow, {"--stay"}, environment(locale));
                emptyWindowSeconds[locale] = shown.seconds;
                figures.add(qtLabel, Unit::Seconds, shown.seconds);
                figures.add(qtLabel + ": shared libraries", Unit::Count, double(shown.libraries));
            });
            cases.push_back([&, locale, qtLabel, zendrelLabel] {
                const Shown shown = timeUntilDrawn(watch, zendrel, {}, environment(locale));
                figures.add(zendrelLabel + ": shared libraries", Unit::Count, double(shown.libraries));
                if (contacts == 0) {
                    figures.add(zendrelLabel, Unit::Seconds, shown.seconds, qtLabel);
                    emptyBookResident[locale] = double(shown.residentBytes);
                    return;
                }
                figures.add(zendrelLabel, Unit::Seconds, shown.seconds, "SQLite's read + " + qtLabel);
                figures.add(zendrelLabel + ": resident memory beyond the empty book's", Unit::BytesPerContact,
                            (double(shown.residentBytes) - emptyBookResident[locale]) / double(contacts));
                if (withAbook)
                    figures.add(zendrelLabel + ", beside abook", Unit::Seconds, shown.seconds, abookLabel);
            });
        }
        if (withAbook)
            cases.push_back([&] {
                figures.add(abookLabel, Unit::Seconds, abookFirstScreen(abookFile, contacts, scratch.toStdString()));
            });
        // Each case first, last and in between in turn, so that none always
        // runs after the same one; the sums of a run once all its cases ran.
        for (int run = 0; run < runs; ++run) {
            for (size_t i = 0; i < cases.size(); ++i)
                cases[(size_t(run) + i) % cases.size()]();
            if (contacts > 0)
                for (const std::string &locale : locales)
                    figures.add("SQLite's read + an empty Qt window, " + locale, Unit::Seconds,
                                sqliteSeconds + emptyWindowSeconds[locale]);
        }
        std::ifstream loadavg("/proc/loadavg");
        std::string load[3];
        loadavg >> load[0] >> load[1] >> load[2];
        std::printf("# %s names: start to the window drawn on the X screen (Xvfb %s), %d runs, medians; "
                    "load average %s %s %s\n",
                    kind == NameKind::Real ? "real" : "repeated", screen.display().c_str(), runs, load[0].c_str(),
                    load[1].c_str(), load[2].c_str());
        Figures::printHeading(stdout);
        figures.print(stdout);
        QDir(folder).removeRecursively();
        QFile::remove(QString::fromStdString(abookFile));
    }
}

} // namespace bench
