#pragma once
// What the program does when it is started with a command (zendrel print,
// ...): the work of a window, without one, for scripts and timers.

#include <QStringList>

class QCommandLineParser;

#include <memory>
#include <optional>

namespace store { class Connection; }

namespace command_line {

// Whether the arguments name a command (or --help, --version), rather than
// nothing or a file for the window to import.
bool isCommand(int argc, char **argv);
// Runs the command the arguments name; gives the exit code. Reasons and
// reports go to the standard error and output.
int run(const QStringList &arguments);

// One command per file; each takes the program's arguments.
int print(const QStringList &arguments);
int importFiles(const QStringList &arguments);
int exportContacts(const QStringList &arguments);
int sync(const QStringList &arguments);
int findDuplicates(const QStringList &arguments);

// Tells on the standard error what was wrong with a command's arguments:
// the parser's error or, when it found none, `fallback`; then the command's
// usage line. Gives the exit code of a usage error, 2.
int usageError(const char *command, const QCommandLineParser &parser, const QString &fallback);

// The address book a command works on: `given`, or when it is empty the
// one the window opens (store::bookPlace), copied from the installed
// template on first use. Empty, with the reason on the standard error,
// when that copy cannot be made.
QString bookPath(const QString &given);
// The address book bookPath gives, opened as the window opens it; null,
// with the reason on the standard error, when it cannot be.
std::unique_ptr<store::Connection> openBook(const QString &given);

} // namespace command_line
