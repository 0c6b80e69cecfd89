#include "bench/start_figures.h"

#include "store/appointments_class.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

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

void measureStartUp(const QString &scratch, int64_t contacts, int runs, uint64_t seed, NameKind kind)
{
    const QString empty = QDir(scratch).filePath(QStringLiteral("start-empty"));
    const QString full = QDir(scratch).filePath(QStringLiteral("start-%1").arg(contacts));
    QDir().mkpath(empty);
    QDir().mkpath(full);
    auto bookIn = [](const QString &folder) { return QDir(folder).filePath(store::kDatabaseFileName).toStdString(); };
    makeSyntheticBook(bookIn(empty), 0, seed, kind);
    makeSyntheticBook(bookIn(full), contacts, seed, kind);
    const std::string abookFile = QDir(scratch).filePath(QStringLiteral("abook-%1").arg(contacts)).toStdString();
    writeAbookFile(abookFile, contacts, seed, kind);

    const VirtualScreen screen;
    const Environment x = {{"DISPLAY", screen.display()}, {"QT_QPA_PLATFORM", "xcb"}};
    const std::string folder = QCoreApplication::applicationDirPath().toStdString();
    const std::string zendrel = folder + "/zendrel_start", emptyWindow = folder + "/empty_window";
    const std::string many = QLocale(QLocale::English).toString(qlonglong(contacts)).toStdString();
    const std::string qtLabel = "an empty Qt window", emptyLabel = "Zendrel, empty book",
                      zendrelLabel = "Zendrel, " + many + " contacts", abookLabel = "abook's first screen, " + many + " contacts";

    Figures figures(contacts);
    using Case = std::function<void()>;
    const std::vector<Case> cases = {
        [&] { figures.add("spawn and wait alone (/bin/true)", Unit::Seconds, processSeconds("/bin/true", {})); },
        [&] { figures.add(qtLabel, Unit::Seconds, processSeconds(emptyWindow, {}, x)); },
        [&] { figures.add(emptyLabel, Unit::Seconds, processSeconds(zendrel, {empty.toStdString()}, x), qtLabel); },
        [&] { figures.add(zendrelLabel, Unit::Seconds, processSeconds(zendrel, {full.toStdString()}, x), abookLabel); },
        [&] { figures.add(abookLabel, Unit::Seconds, abookFirstScreen(abookFile, contacts, scratch.toStdString())); },
    };
    // Each case first, last and in between in turn, so that none always
    // runs after the same one.
    for (int run = 0; run < runs; ++run)
        for (size_t i = 0; i < cases.size(); ++i)
            cases[(size_t(run) + i) % cases.size()]();
    std::ifstream loadavg("/proc/loadavg");
    std::string load[3];
    loadavg >> load[0] >> load[1] >> load[2];
    std::printf("# start to the window on the X screen (Xvfb %s), %d runs, medians; load average %s %s %s\n",
                screen.display().c_str(), runs, load[0].c_str(), load[1].c_str(), load[2].c_str());
    Figures::printHeading(stdout);
    figures.print(stdout);
}

} // namespace bench
