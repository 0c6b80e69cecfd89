#include "command_line/command_line.h"

#include "access/access_file.h"
#include "interop/book_io.h"
#include "interop/csv.h"
#include "interop/vcard.h"
#include "store/connection.h"
#include "store/contact_book.h"

#include <QCommandLineParser>

#include <cstdio>

namespace command_line {
namespace {

constexpr char kUsage[] = "usage: zendrel import FILE... [--book PATH] [--on-existing skip|update|add] [--table NAME]";

using OnExisting = store::ContactBook::OnExisting;

// Every file's contacts in one list; a file that cannot be read is said
// and left out. With several files each note names its file. An Access
// file gives the rows of `table`, or of the table chosen by its columns.
interop::Imported readAll(const QStringList &files, const QString &table)
{
    interop::Imported all;
    for (const QString &file : files) {
        interop::Imported read;
        try {
            if (jet::isAccessFile(file)) {
                read = jet::readContacts(file, table);
            } else if (const QByteArray bytes = interop::readFile(file); interop::kindOf(bytes) == interop::FileKind::vcard) {
                read = interop::readVCards(bytes);
            } else {
                const interop::CsvTable rows = interop::readCsvTable(bytes);
                read = interop::applyMapping(rows, interop::guessMapping(rows.header));
            }
        } catch (const interop::FileError &e) {
            std::fprintf(stderr, "%s\n", e.what());
            continue;
        }
        if (all.contacts.empty())
            all.contacts = std::move(read.contacts); // one file: no copy of its contacts
        else
            all.contacts.insert(all.contacts.end(), std::make_move_iterator(read.contacts.begin()),
                                std::make_move_iterator(read.contacts.end()));
        for (const QString &note : read.notes)
            all.notes << (files.size() > 1 ? file + QStringLiteral(": ") + note : note);
    }
    return all;
}

} // namespace

// zendrel import FILE... [--book PATH] [--on-existing skip|update|add] [--table NAME]:
// the contacts of vCard, CSV and Access files into the address book, in one go.
int importFiles(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption book(QStringLiteral("book"), QStringLiteral("The address book to import into."), QStringLiteral("PATH"));
    const QCommandLineOption onExisting(QStringLiteral("on-existing"), QStringLiteral("What to do with names already stored."),
                                        QStringLiteral("skip|update|add"), QStringLiteral("skip"));
    const QCommandLineOption table(QStringLiteral("table"), QStringLiteral("The table of an Access file to read."),
                                   QStringLiteral("NAME"));
    parser.addOptions({book, onExisting, table});
    const bool parsed = parser.parse(arguments);
    const QStringList choices{QStringLiteral("skip"), QStringLiteral("update"), QStringLiteral("add")};
    const qsizetype choice = choices.indexOf(parser.value(onExisting));
    if (!parsed || parser.positionalArguments().size() < 2 || choice < 0) {
        std::fprintf(stderr, "%s\n%s\n",
                     qUtf8Printable(!parsed ? parser.errorText()
                                    : choice < 0 ? QStringLiteral("--on-existing takes skip, update or add.")
                                                 : QStringLiteral("zendrel import reads the vCard, CSV and Access files given.")),
                     kUsage);
        return 2;
    }
    const interop::Imported read = readAll(parser.positionalArguments().mid(1), parser.value(table));
    if (read.contacts.empty()) {
        for (const QString &note : read.notes)
            std::printf("%s\n", qUtf8Printable(note));
        std::fprintf(stderr, "No contacts could be read; the address book was not changed.\n");
        return 1;
    }
    const std::unique_ptr<store::Connection> cn = openBook(parser.value(book));
    if (!cn)
        return 1;
    try {
        store::ContactBook contacts(cn->database());
        std::printf("%s\n", qUtf8Printable(interop::countText(interop::countNames(contacts, read.contacts))));
        const OnExisting chosen[] = {OnExisting::skip, OnExisting::change, OnExisting::add};
        const interop::ImportReport report = interop::importContacts(contacts, read, chosen[choice]);
        for (const QString &line : interop::reportLines(report))
            std::printf("%s\n", qUtf8Printable(line));
    } catch (const store::StoreError &e) {
        std::fprintf(stderr, "The contacts were not imported: %s\nThe address book is as it was.\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace command_line
