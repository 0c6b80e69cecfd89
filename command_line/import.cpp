#include "command_line/command_line.h"

#include "access/access_file.h"
#include "interop/book_io.h"
#include "interop/csv.h"
#include "interop/vcard.h"
#include "store/connection.h"
#include "store/contact_book.h"

#include <QCommandLineParser>

#include <cstdio>
#include <optional>

namespace command_line {
namespace {

using OnExisting = store::ContactBook::OnExisting;

// One file's contacts. A CSV file none of whose headers maps onto a contact
// field is no address book, and refused; one with a header row alone is
// read, and `headerOnly` set.
interop::Imported readOne(const QString &file, const QString &table, bool &headerOnly)
{
    if (jet::isAccessFile(file))
        return jet::readContacts(file, table);
    const QByteArray bytes = interop::readFile(file);
    if (interop::kindOf(bytes) == interop::FileKind::vcard)
        return interop::readVCards(bytes);
    auto refuse = [&](const QString &why) {
        return interop::FileError(QStringLiteral("%1 could not be read: %2").arg(file, why).toStdString());
    };
    interop::CsvTable rows;
    try {
        rows = interop::readCsvTable(bytes);
    } catch (const interop::FileError &e) {
        throw refuse(QString::fromUtf8(e.what()));
    }
    const interop::CsvMapping mapping = interop::guessMapping(rows.header);
    if (!jet::mapsAnything(mapping))
        throw refuse(QStringLiteral("it is neither vCards nor a table whose first row names contact fields "
                                    "(it begins with \"%1\").")
                         .arg(interop::shown(rows.header.join(QLatin1Char(rows.separator)))));
    headerOnly = rows.rows.empty();
    return interop::applyMapping(rows, mapping);
}

// Every file's contacts in one list, or nothing when a file cannot be
// read: its reason is on the standard error. With several files each note
// names its file. An Access file gives the rows of `table`, or of the
// table chosen by its columns. `headersOnly` tells whether every file held
// a header row alone.
std::optional<interop::Imported> readAll(const QStringList &files, const QString &table, bool &headersOnly)
{
    interop::Imported all;
    headersOnly = true;
    for (const QString &file : files) {
        interop::Imported read;
        bool headerOnly = false;
        try {
            read = readOne(file, table, headerOnly);
        } catch (const interop::FileError &e) {
            std::fprintf(stderr, "%s\nNothing was imported; the address book was not changed.\n", e.what());
            return std::nullopt;
        }
        // The cards stay one per contact, an empty one for a row of a file of no cards.
        if (!read.cards.empty() || !all.cards.empty()) {
            all.cards.resize(all.contacts.size());
            read.cards.resize(read.contacts.size());
            all.cards.insert(all.cards.end(), std::make_move_iterator(read.cards.begin()),
                             std::make_move_iterator(read.cards.end()));
        }
        if (all.contacts.empty())
            all.contacts = std::move(read.contacts); // one file: no copy of its contacts
        else
            all.contacts.insert(all.contacts.end(), std::make_move_iterator(read.contacts.begin()),
                                std::make_move_iterator(read.contacts.end()));
        for (const QString &note : read.notes)
            all.notes << (files.size() > 1 ? file + QStringLiteral(": ") + note : note);
        headersOnly = headersOnly && headerOnly;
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
    if (!parsed || parser.positionalArguments().size() < 2 || choice < 0)
        return usageError("import", parser,
                          choice < 0 ? QStringLiteral("--on-existing takes skip, update or add.")
                                     : QStringLiteral("zendrel import reads the vCard, CSV and Access files given."));
    bool headersOnly = false;
    const std::optional<interop::Imported> read = readAll(parser.positionalArguments().mid(1), parser.value(table), headersOnly);
    if (!read)
        return 1;
    if (read->contacts.empty()) {
        for (const QString &note : read->notes)
            std::printf("%s\n", qUtf8Printable(note));
        if (headersOnly) { // read, and no one in them
            std::printf("The file holds a header row and no contacts; the address book was not changed.\n");
            return 0;
        }
        std::fprintf(stderr, "No contacts could be read; the address book was not changed.\n");
        return 1;
    }
    const std::unique_ptr<store::Connection> cn = openBook(parser.value(book));
    if (!cn)
        return 1;
    try {
        store::ContactBook contacts(cn->database());
        std::printf("%s\n", qUtf8Printable(interop::countText(interop::countNames(contacts, read->contacts))));
        const OnExisting chosen[] = {OnExisting::skip, OnExisting::change, OnExisting::add};
        const interop::ImportReport report = interop::importContacts(contacts, *read, chosen[choice]);
        for (const QString &line : interop::reportLines(report))
            std::printf("%s\n", qUtf8Printable(line));
    } catch (const store::StoreError &e) {
        std::fprintf(stderr, "The contacts were not imported: %s\nThe address book is as it was.\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace command_line
