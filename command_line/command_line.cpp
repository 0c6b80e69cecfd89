#include "command_line/command_line.h"

#include <QString>

#include <cstdio>
#include <cstring>

namespace command_line {
namespace {

struct Command {
    const char *name;
    int (*run)(const QStringList &);
    const char *usage;
};

const Command kCommands[] = {
    {"print", print, "zendrel print --pdf FILE [--book PATH]"},
    {"import", importFiles, "zendrel import FILE... [--book PATH] [--on-existing skip|update|add] [--table NAME]"},
    {"export", exportContacts, "zendrel export FILE.vcf|FILE.csv [--book PATH] [--vcard 3.0|4.0]"},
    {"sync", sync, "zendrel sync [--book PATH] [--server URL --user NAME] [--allow-big-changes]"},
    {"duplicates", findDuplicates, "zendrel duplicates [--book PATH]"},
};

} // namespace

bool isCommand(int argc, char **argv)
{
    return argc > 1 && argv[1][0] != '-';
}

int run(const QStringList &arguments)
{
    for (const Command &c : kCommands)
        if (arguments.value(1) == QLatin1String(c.name))
            return c.run(arguments);
    std::fprintf(stderr, "zendrel: there is no command \"%s\"; the commands are:\n", qUtf8Printable(arguments.value(1)));
    for (const Command &c : kCommands)
        std::fprintf(stderr, "  %s\n", c.usage);
    return 2;
}

} // namespace command_line
