#include "main_window/frm_appointment.h"
#include "report/print_command.h"
#include "store/appointments_class.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

// zendrel print --pdf FILE [--book PATH]: the contact report as a PDF file,
// without a window. Returns the exit code.
static int printReport(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("The PDF file to write."), QStringLiteral("FILE"));
    const QCommandLineOption book(QStringLiteral("book"), QStringLiteral("The address book to print."), QStringLiteral("PATH"));
    parser.addOptions({pdf, book});
    const bool parsed = parser.parse(arguments);
    if (!parsed || parser.positionalArguments().size() != 1 || !parser.isSet(pdf)) {
        std::fprintf(stderr, "%s\nusage: zendrel print --pdf FILE [--book PATH]\n",
                     qUtf8Printable(parsed ? QStringLiteral("zendrel print writes the report to the PDF file given with --pdf.")
                                           : parser.errorText()));
        return 2;
    }
    const QString bookPath =
        parser.isSet(book) ? parser.value(book) : store::databaseFile(QCoreApplication::applicationDirPath());
    if (auto problem = report::printToPdf(bookPath, parser.value(pdf))) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(*problem));
        return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    // Printing shows no window, so it needs no display either.
    const bool print = argc > 1 && qstrcmp(argv[1], "print") == 0;
    if (print && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Zendrel"));
    if (print)
        return printReport(app.arguments());

    frm_appointment window(QCoreApplication::applicationDirPath());
    if (!window.load())
        return 0;
    window.showLoaded();
    return app.exec();
}
