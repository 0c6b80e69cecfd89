/*
 * Lists, for the duplicates command, the groups of contacts duplicates::findDuplicates returns for
 * the book, given the pairs readNotSame reads from the same database. Each group is printed as its
 * certainty and reasons, then one line per member contact, then a blank line. A count of groups
 * ends the output. A StoreError anywhere in this stops the listing with exit code 1.
 */
#include "command_line/command_line.h"

#include "duplicates/duplicate_finder.h"
#include "duplicates/not_same.h"
#include "store/connection.h"
#include "store/contact_book.h"

#include <QCommandLineParser>

#include <cstdio>

namespace command_line {
namespace {

// A contact on one line: its row id, its name and what tells it apart.
QString line(const store::Contact &c)
{
    using store::Field;
    // The name always comes first, even when it is empty; each other field is added, trimmed, only
    // when it holds more than spaces. Example: "  42  Ann Lee, 555 0100, Springfield".
    QStringList parts{c.text(Field::name)};
    for (Field f : {Field::homeNo, Field::workNo, Field::mobile, Field::email, Field::ad1, Field::city})
        if (!c.text(f).trimmed().isEmpty())
            parts << c.text(f).trimmed();
    return QStringLiteral("  %1  %2").arg(c.id).arg(parts.join(QStringLiteral(", ")));
}

} // namespace

// zendrel duplicates [--book PATH]: the groups of contacts that are
// probably one person, one paragraph each, with why each was found.
int findDuplicates(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption book(QStringLiteral("book"), QStringLiteral("The address book to look through."),
                                  QStringLiteral("PATH"));
    parser.addOption(book);
    // The command word itself is the one positional argument parse sees, so any further word
    // counts as a file and is refused with exit code 2.
    if (!parser.parse(arguments) || parser.positionalArguments().size() != 1)
        return usageError("duplicates", parser, QStringLiteral("zendrel duplicates takes no files."));
    const std::unique_ptr<store::Connection> cn = openBook(parser.value(book));
    if (!cn)
        return 1;
    try {
        store::ContactBook contacts(cn->database());
        const std::vector<duplicates::Group> groups =
            *duplicates::findDuplicates(contacts, duplicates::readNotSame(cn->database()));
        for (const duplicates::Group &g : groups) {
            std::printf("%s: %s\n", g.sure ? "Sure" : "Less sure", qUtf8Printable(duplicates::reasonText(g.reasons)));
            // An id for which find gives nothing is left out of the lines, though its group's
            // heading is still printed.
            for (int64_t id : g.ids)
                if (const std::optional<store::Contact> c = contacts.find(id))
                    std::printf("%s\n", qUtf8Printable(line(*c)));
            std::printf("\n");
        }
        // The count is of groups, not of contacts.
        std::printf("%lld group(s) of contacts that may be one person.\n", (long long)groups.size());
    } catch (const store::StoreError &e) {
        std::fprintf(stderr, "The address book could not be looked through: %s\nNothing was changed.\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace command_line
