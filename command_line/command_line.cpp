/*
 * Sends the program's arguments to a command's handler through the kCommands table. The same table
 * holds each command's usage line, used for --help, after an unknown word and by usageError, so a
 * row added there is recognised, run and explained. isCommand decides beforehand whether the
 * arguments go this way at all, and run then looks up the same word.
 */
#include "command_line/command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <cstring>

namespace command_line {
namespace {

// One row per command: the word typed after zendrel, the function handed the whole argument list,
// and its usage line.
struct Command {
    const char *name;
    int (*run)(const QStringList &);
    const char *usage;
};

const Command kCommands[] = {
    {"print", print, "zendrel print --pdf FILE [--book PATH]"},
    {"import", importFiles, "zendrel import FILE... [--book PATH] [--on-existing skip|update|add] [--table NAME]"},
    {"export", exportContacts, "zendrel export FILE.vcf|FILE.csv [--book PATH] [--vcard 3.0|4.0]"},
    {"sync", sync, "zendrel sync [--book PATH] [--server URL --user NAME] [--allow-big-changes] [--undo]"},
    {"duplicates", findDuplicates, "zendrel duplicates [--book PATH]"},
};

void printUsage(FILE *to)
{
    for (const Command &c : kCommands)
        std::fprintf(to, "  %s\n", c.usage);
}

} // namespace

int usageError(const char *command, const QCommandLineParser &parser, const QString &fallback)
{
    const QString error = parser.errorText();
    std::fprintf(stderr, "%s\n", qUtf8Printable(error.isEmpty() ? fallback : error));
    // The usage line is found by the command's name; a name not in the table prints the error
    // alone.
    for (const Command &c : kCommands)
        if (!std::strcmp(c.name, command))
            std::fprintf(stderr, "usage: %s\n", c.usage);
    return 2;
}

// Example: "zendrel prnt" gives true, because "prnt" is no flag and no existing file, so run
// reports the unknown command. "zendrel -x" or a path that exists gives false.
bool isCommand(int argc, char **argv)
{
    if (argc < 2)
        return false;
    for (const char *name : {"--help", "--version"})
        if (!std::strcmp(argv[1], name))
            return true;
    for (const Command &c : kCommands)
        if (!std::strcmp(argv[1], c.name))
            return true;
    // A file is opened by the window for import; any other word is a
    // command mistyped.
    return argv[1][0] != '-' && !QFileInfo::exists(QString::fromLocal8Bit(argv[1]));
}

int run(const QStringList &arguments)
{
    if (arguments.value(1) == QLatin1String("--version")) {
        std::printf("zendrel %s\n", ZENDREL_VERSION);
        return 0;
    }
    if (arguments.value(1) == QLatin1String("--help")) {
        std::printf("Usage:\n  zendrel                 opens the address book window\n");
        printUsage(stdout);
        std::printf("  zendrel --help          shows this text\n  zendrel --version       shows the version\n");
        return 0;
    }
    for (const Command &c : kCommands)
        if (arguments.value(1) == QLatin1String(c.name))
            return c.run(arguments);
    std::fprintf(stderr, "zendrel: there is no command \"%s\"; the commands are:\n", qUtf8Printable(arguments.value(1)));
    printUsage(stderr);
    return 2;
}

} // namespace command_line
