/*
 * Prints an address book's contact report to a PDF file for the print command. Only the book's
 * path is settled here; report::printToPdf is given that path, and any message it returns goes to
 * the standard error with exit code 1.
 */
#include "command_line/command_line.h"

#include "report/print_command.h"

#include <QCommandLineParser>

#include <cstdio>

namespace command_line {

// zendrel print --pdf FILE [--book PATH]: the contact report as a PDF file.
int print(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("The PDF file to write."), QStringLiteral("FILE"));
    const QCommandLineOption book(QStringLiteral("book"), QStringLiteral("The address book to print."), QStringLiteral("PATH"));
    parser.addOptions({pdf, book});
    // --pdf is required; leaving it out, or adding any file word, gives the usage error and exit
    // code 2.
    if (!parser.parse(arguments) || parser.positionalArguments().size() != 1 || !parser.isSet(pdf))
        return usageError("print", parser, QStringLiteral("zendrel print writes the report to the PDF file given with --pdf."));
    const QString file = bookPath(parser.value(book));
    if (file.isEmpty())
        return 1;
    if (auto problem = report::printToPdf(file, parser.value(pdf))) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(*problem));
        return 1;
    }
    return 0;
}

} // namespace command_line
