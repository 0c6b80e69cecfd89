/*
 * Writes every contact of the address book to one file for the export command. The format is CSV,
 * vCard 3.0 or vCard 4.0, chosen from the file's extension and --vcard. All arguments are checked
 * before the book is opened, so a bad call exits with 2 without opening one. The summary
 * exportedText makes of exportBook's result goes to the standard output.
 */
#include "command_line/command_line.h"

#include "interop/book_io.h"
#include "store/connection.h"
#include "store/contact_book.h"

#include <QCommandLineParser>

#include <cstdio>

namespace command_line {

// zendrel export FILE.vcf|FILE.csv [--book PATH] [--vcard 3.0|4.0]: every
// contact of the address book into one file, its format by its extension.
int exportContacts(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption book(QStringLiteral("book"), QStringLiteral("The address book to export."), QStringLiteral("PATH"));
    const QCommandLineOption vcard(QStringLiteral("vcard"), QStringLiteral("The vCard version to write."),
                                   QStringLiteral("3.0|4.0"), QStringLiteral("4.0"));
    parser.addOptions({book, vcard});
    const bool parsed = parser.parse(arguments);
    // Position 0 is the command word. With no file given, value(1) is empty and then ends in
    // neither extension, so the check below refuses it.
    const QString file = parser.positionalArguments().value(1);
    const bool csv = file.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
    const bool vcf = file.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive);
    const QString version = parser.value(vcard);
    // Example: "export out.CSV --vcard 2.1" fails on the version even though CSV would not use it;
    // "export a.vcf b.vcf" fails because there are three positional arguments.
    if (!parsed || parser.positionalArguments().size() != 2 || !(csv || vcf) ||
        (version != QLatin1String("3.0") && version != QLatin1String("4.0")))
        return usageError("export", parser,
                          QStringLiteral("zendrel export writes one .vcf or .csv file; --vcard takes 3.0 or 4.0."));
    const std::unique_ptr<store::Connection> cn = openBook(parser.value(book));
    if (!cn)
        return 1;
    // For a CSV file the --vcard value, checked above, plays no part.
    const interop::ExportFormat format = csv ? interop::ExportFormat::csv
                                         : version == QLatin1String("3.0") ? interop::ExportFormat::vcard3
                                                                           : interop::ExportFormat::vcard4;
    try {
        const store::ContactBook contacts(cn->database());
        std::printf("%s\n", qUtf8Printable(interop::exportedText(interop::exportBook(contacts, file, format), file, format)));
    } catch (const std::runtime_error &e) { // the file's or the book's
        std::fprintf(stderr, "%s\nNo file was written.\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace command_line
