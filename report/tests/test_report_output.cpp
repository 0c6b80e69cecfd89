// The report as the user gets it: "Print Zendrel" pressed, the preview shown,
// its PDF written by the program and read back as text.

#include "report/data_environment.h"
#include "report/namewise_rep.h"
#include "report/print_command.h"
#include "report/report_preview.h"
#include "store/contact_table.h"
#include "store/sqlite.h"
#include "tests/support/odd_files.h"
#include "tests/support/test_book.h"
#include "ui/message_boxes.h"
#include "ui/translations.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace report;
using namespace store::contacts;
using testing::Fields;
using testing::TestBook;

namespace {

// qobject_cast yields null when the command has no preview or the preview is not a ReportPreview,
// so callers must have run the command successfully first.
ReportPreview *previewOf(const PrintCommand &command) { return qobject_cast<ReportPreview *>(command.preview()); }

// What pdftotext prints for a PDF file.
QString pdftotext(const QStringList &options, const QString &pdf)
{
    QProcess reader;
    // The "-" output name makes pdftotext write the text to standard output, which is read back
    // below; UTF-8 is forced so accented names survive the round trip.
    reader.start("pdftotext", QStringList{"-enc", "UTF-8"} + options + QStringList{pdf, "-"});
    // A timeout or a non-zero exit aborts the whole test run with qFatal rather than failing one
    // test, since nothing after it could be checked.
    if (!reader.waitForFinished() || reader.exitCode() != 0)
        qFatal("pdftotext failed");
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// The text of the PDF that the open preview writes, as pdftotext reads it.
QString exportedText(const PrintCommand &command)
{
    // The temporary folder and its PDF are deleted when this function returns, after pdftotext has
    // already turned the file into the returned string.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    // exportPdf yields a problem text on failure and nothing on success, so a truthy result means
    // the export failed.
    if (auto problem = previewOf(command)->exportPdf(pdf))
        qFatal("export failed: %s", qPrintable(*problem));
    return pdftotext({}, pdf);
}

// A word printed in a PDF file, its box in twips from the paper's corner.
struct Word {
    int page;
    QRectF box;
    QString text; // as pdftotext escapes it for HTML: keep &, < and > out of test values
};

QList<Word> printedWords(const QString &pdf)
{
    // The expression is compiled once and applied to each output line, so it assumes pdftotext
    // puts each word element on a line of its own.
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>)re");
    QList<Word> words;
    // Starting at -1 makes the first "<page " line count as page 0, matching the zero-based page
    // numbers of pages()->items(p).
    int page = -1;
    for (const QString &line : pdftotext({"-bbox"}, pdf).split('\n')) {
        page += line.contains("<page ");
        const QRegularExpressionMatch m = word.match(line);
        if (m.hasMatch()) {
            // pdftotext gives coordinates in points, and a point is 20 twips: xMin="36.5" becomes
            // 730 twips, the unit of the report's item rectangles.
            auto twips = [&](int i) { return m.captured(i).toDouble() * 20; };
            words.push_back({page, QRectF(QPointF(twips(1), twips(2)), QPointF(twips(3), twips(4))), m.captured(5)});
        }
    }
    return words;
}

// `zendrel print` with these arguments: its exit code (-1 for a crash) and what it wrote to stderr.
std::pair<int, QString> runPrint(const QStringList &arguments)
{
    QProcess zendrel;
    // The program named by ZENDREL is started with "print" as its first argument, followed by the
    // caller's options.
    zendrel.start(ZENDREL, QStringList{"print"} + arguments);
    // Two minutes (120000 ms) for the whole print; a run that hangs longer aborts the test run.
    if (!zendrel.waitForFinished(120000))
        qFatal("zendrel print did not end");
    // A crash is mapped to -1 so that callers checking exitCode > 0 or == 0 can never take a crash
    // for success or for a reported failure.
    return {zendrel.exitStatus() == QProcess::NormalExit ? zendrel.exitCode() : -1,
            QString::fromUtf8(zendrel.readAllStandardError())};
}

QString withoutBlanks(QString text)
{
    // Every whitespace character goes, newlines included, so the stored value "Flat 2\nHigh
    // Street" compares with the PDF words joined without spaces.
    text.remove(QRegularExpression("\\s"));
    return text;
}

int visiblePreviews()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        count += w->isVisible() && w->windowTitle() == "DataReport1";
    return count;
}

QStringList printedNames(const PrintCommand &command)
{
    // The pages of the report as last built; reading them right after run() sees whatever the
    // command laid out.
    const auto pages = command.report()->pages();
    QStringList names;
    for (int p = 0; p < pages->pageCount(); ++p) {
        for (const PlacedItem &item : pages->items(p)) {
            // Only the "Text1" boxes are collected, which the tests treat as the contact's name,
            // in page order.
            if (item.control.name == "Text1")
                names << item.text;
        }
    }
    return names;
}

void removeContact(const TestBook &book, const char *name)
{
    // The book is opened for writing directly, behind the program's back, so the test can change
    // rows while a preview is still open.
    store::Database db(book.path().toStdString(), store::Database::Mode::ReadWrite);
    // The ?1 parameter is bound to the name, and every row with that name is deleted.
    store::Statement remove(db, "delete from zendrel where fvq_zd_name = ?1");
    remove.bind(1, name);
    remove.step();
}

// Recording the message boxes shown while it lives.
struct BoxRecorder {
    // Each box request is appended in the order it was shown.
    QList<ui::BoxRequest> shown;
    BoxRecorder()
    {
        // Every box is answered Ok at once, so no modal dialog blocks the test while it is being
        // recorded.
        ui::setBoxAnswerer([this](const ui::BoxRequest &r) {
            shown << r;
            return QMessageBox::Ok;
        });
    }
    // Clearing the answerer on destruction keeps later code from calling into a destroyed
    // recorder.
    ~BoxRecorder() { ui::setBoxAnswerer(nullptr); }
};

} // namespace

class TestReportOutput : public QObject {
    Q_OBJECT

private slots:
    // QTest calls cleanup after each test function; closing every top-level window keeps
    // visiblePreviews() counting only the current test's previews.
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
    }

    void eachPressPrintsTheBookOfThatMoment()
    {
        TestBook book;
        book.addNamed("ANNA");
        book.addNamed("BERT");
        PrintCommand command(book.folder());
        // run() builds the report from the book and shows the preview that exportedText writes
        // out.
        command.run();

        // Lines run together: the two-line captions read as one.
        QString text = exportedText(command).simplified();
        // The date is expected as today formatted with the default locale, day padded to two
        // digits, so a day of 7 prints as "07".
        for (const QString &expected : {QString("Zendrel"), QString("Name"), QString("Address"),
                                        QString("Home/ Work/ Mobile Phone"), QString("Email id /Web site URL"),
                                        QLocale().toString(QDate::currentDate(), "dd-MMMM-yyyy"),
                                        QString("A1-ANNA"), QString("ANNA@mail.example"), QString("www.BERT.example")})
            QVERIFY2(text.contains(expected), qPrintable(expected + " missing from:\n" + text));

        // The open preview keeps the rows it was built from ...
        book.addNamed("CARLA");
        // BERT is deleted and CARLA added while the preview stays open, to show the preview does
        // not reread the table by itself.
        removeContact(book, "BERT");
        text = exportedText(command);
        QVERIFY(text.contains("BERT"));
        QVERIFY(!text.contains("CARLA"));
        // ... and the next press reads the table again.
        command.run();
        // After the second run() the export must reflect the table as it is now.
        text = exportedText(command);
        QVERIFY(text.contains("CARLA"));
        QVERIFY(!text.contains("BERT"));
    }

    void aSecondPressRebuildsTheOnePreview()
    {
        TestBook book;
        book.addNamed("ANNA");
        PrintCommand command(book.folder());
        command.run();
        // The first preview's address is kept to prove that later presses reuse this same widget.
        QWidget *first = command.preview();
        QVERIFY(first && first->isVisible());
        book.addNamed("BERT");
        command.run();
        // The same object, and a single visible window, shows the second press rebuilt the
        // existing preview instead of opening another.
        QCOMPARE(command.preview(), first);
        QCOMPARE(visiblePreviews(), 1);
        QCOMPARE(printedNames(command), QStringList({"ANNA", "BERT"}));
        // Closed, it opens again on the next press.
        first->close();
        // After the window is closed, pressing again shows the same widget once more rather than
        // creating a new one.
        command.run();
        QCOMPARE(command.preview(), first);
        QCOMPARE(visiblePreviews(), 1);
    }

    void theReportReadsTheProgramsFolder_data()
    {
        QTest::addColumn<bool>("decoy");
        QTest::newRow("another book in the working directory") << true;
        QTest::newRow("no book in the working directory") << false;
    }
    void theReportReadsTheProgramsFolder()
    {
        QFETCH(bool, decoy);
        TestBook book;
        book.addNamed("ANNA");
        TestBook other;
        // With decoy the working directory holds another book naming DECOY; without it the file is
        // removed so that directory has no book.
        if (decoy)
            other.addNamed("DECOY");
        else
            QFile::remove(other.path());
        const QString before = QDir::currentPath();
        // The working directory is changed before the command is made and run, so any lookup
        // relative to it would find the other book.
        QDir::setCurrent(other.folder());
        PrintCommand command(book.folder());
        BoxRecorder boxes;
        command.run();
        // The directory is restored before any check, because a failing QVERIFY returns at once
        // and would otherwise leave it changed for later tests.
        QDir::setCurrent(before);
        // Neither a decoy nor a missing book in the working directory may produce a message box.
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(printedNames(command), QStringList({"ANNA"}));
    }

    void anUnreadableBookIsReported_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("not a database") << QByteArray("name,city\nANNA,Oslo\n");
    }
    void anUnreadableBookIsReported()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir folder;
        using testing::OddKind;
        // An empty content stands for no file at all; otherwise the bytes are written to
        // Zendrel.mdb in the folder.
        const testing::OddFile odd(content.isEmpty() ? OddKind::missing : OddKind::bytes, folder.filePath("Zendrel.mdb"),
                                   content);
        QVERIFY(odd.ok());
        PrintCommand command(folder.path());
        BoxRecorder boxes;
        command.run();
        // Exactly one plain box is expected, and no preview is left behind.
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown.at(0).kind, ui::BoxKind::Plain);
        // The prefix is 38 characters, so the size > 70 check demands more than 32 characters of
        // reason after it.
        QVERIFY2(boxes.shown.at(0).text.startsWith("The contact report could not be made: ") &&
                     boxes.shown.at(0).text.size() > 70, // and why
                 qPrintable(boxes.shown.at(0).text));
        QVERIFY(!command.preview());
        QCOMPARE(visiblePreviews(), 0);
    }

    // The month is named in the language of the program's texts: German on
    // a German desktop, English on a French one, which the program cannot speak.
    void theDateUsesTheMonthNamesOfTheTexts()
    {
        TestBook book;
        const QDate today = QDate::currentDate();
        // Each pair is the desktop locale and the language whose month names are expected; French
        // desktops fall back to English texts.
        for (auto [desktop, texts] : {std::pair{QLocale::German, QLocale::German},
                                      std::pair{QLocale::French, QLocale::English}}) {
            // Locale and translations must be set before the command is built; both are reset to
            // US English right after run(), before the compare, so a failure leaves later tests
            // unaffected.
            QLocale::setDefault(QLocale(desktop));
            ui::installTranslations(QLocale(desktop));
            PrintCommand command(book.folder());
            command.run();
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
            ui::installTranslations(QLocale());
            // The expected caption is built by hand: day 5 of the month becomes "05", then the
            // month name in the texts' language, then the year.
            const QString expected = QStringLiteral("%1-%2-%3")
                                         .arg(today.day(), 2, 10, QLatin1Char('0'))
                                         .arg(QLocale(texts).monthName(today.month()))
                                         .arg(today.year());
            // The date is read from the caption of Label2 in Section4.
            QCOMPARE(command.report()->Sections("Section4").Controls("Label2").caption, expected);
        }
    }

    void thePreviewPagesAndZooms()
    {
        TestBook book;
        // Twenty names N00 to N19: the width 2 with '0' padding turns 5 into "N05".
        for (int i = 0; i < 20; ++i)
            book.addNamed(QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')));
        PrintCommand command(book.folder());
        command.run();
        ReportPreview *preview = previewOf(command);
        // Twenty rows fill three pages, and on the first page the previous button is disabled.
        QCOMPARE(preview->pageLabel->text(), QString("Page 1 of 3"));
        QVERIFY(!preview->previousButton->isEnabled());
        preview->nextButton->click();
        // currentPage() is zero-based, so 1 is the second page.
        QCOMPARE(preview->currentPage(), 1);
        preview->lastButton->click();
        QCOMPARE(preview->pageLabel->text(), QString("Page 3 of 3"));
        QVERIFY(!preview->nextButton->isEnabled());

        const QSize normal = preview->pageView->size();
        preview->zoomBox->setCurrentIndex(preview->zoomBox->findText("200%"));
        // Changing the zoom keeps the third page (index 2) shown.
        QCOMPARE(preview->currentPage(), 2);
        // The check treats 24 pixels of the view as unscaled: a normal width of 624 must become 2
        // × 600 + 24 = 1224, within one pixel.
        QVERIFY(qAbs(preview->pageView->width() - 24 - 2 * (normal.width() - 24)) <= 1);
        // A rebuilt report keeps the page shown where it still exists.
        command.run();
        // A rebuilt report of the same rows keeps page index 2 in view.
        QCOMPARE(preview->currentPage(), 2);
    }

    // More rows than are laid out at once: the preview shows page 1 made
    // from the first rows alone, then the whole report with the same page 1.
    // A PDF stopped on the way leaves no file and keeps the one there.
    void aLargeBookShowsItsFirstPageFirst()
    {
        TestBook book;
        QStringList names;
        // i % 3 is zero for every third row, which gets an accented name; numbers count down, so i
        // = 0 gives "Élodie 2500" and i = 1 "name 2499".
        for (int i = 0; i < 2500; ++i)
            names << (i % 3 ? QStringLiteral("name %1") : QString::fromUtf8("Élodie %1")).arg(2500 - i);
        book.addNamed(names);
        PrintCommand command(book.folder());
        command.run();
        ReportPreview *preview = previewOf(command);
        QVERIFY(preview->isVisible());
        // Right after run() the report is still being laid out: the page count shows "…", and
        // paging and export stay disabled.
        QVERIFY(!command.report()->complete());
        QCOMPARE(preview->pageLabel->text(), QString::fromUtf8("Page 1 of …"));
        QVERIFY(!preview->nextButton->isEnabled());
        QVERIFY(!preview->exportButton->isEnabled());
        QStringList firstPage;
        // The first page's texts are captured before the layout finishes, to compare with the
        // finished first page.
        for (const PlacedItem &item : command.report()->pages()->items(0))
            firstPage << item.text;

        // QTRY_VERIFY keeps the event loop running and retries until the report completes, failing
        // after the default wait of five seconds.
        QTRY_VERIFY(command.report()->complete());
        const auto pages = command.report()->pages();
        QCOMPARE(printedNames(command).size(), 2500);
        QCOMPARE(preview->pageLabel->text(), QString("Page 1 of %1").arg(pages->pageCount()));
        QVERIFY(preview->nextButton->isEnabled());
        QStringList wholeFirstPage;
        for (const PlacedItem &item : pages->items(0))
            wholeFirstPage << item.text;
        // The first page made from the first rows alone must equal the first page of the whole
        // report.
        QCOMPARE(wholeFirstPage, firstPage);

        QTemporaryDir out;
        const QString pdf = out.filePath("contacts.pdf");
        QFile earlier(pdf);
        // write returns the number of bytes written, 7 for "earlier".
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
        earlier.close();
        int painted = 0;
        // The callback receives the number of pages painted and returns false once 3 are done,
        // which stops the export; writePdf then returns a problem.
        QVERIFY(pages->writePdf(pdf, [&](int done) { painted = done; return done < 3; }).has_value());
        QCOMPARE(painted, 3);
        // The folder must still hold only the earlier file: a stopped export leaves no temporary
        // or partial file.
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"contacts.pdf"});
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    }

    void theCommandLinePrintsEveryCharacter()
    {
        // The values are long enough to force shrinking, wrapping or cutting, including strings
        // with no place to break.
        const QList<Fields> contacts = {
            {{column::name, "PATRICIA ALEXANDRA LONG-WINDED OF THE VERY LONG NAMES"},
             {column::ad1, "27 Longwordstreetname Avenue"},
             {column::ad2, "Flat 2\nHigh Street"}, // one line in a box that keeps its size
             {column::city, QStringList(12, "Llanfair").join(' ')},
             {column::state, "County Dublin"},
             {column::zip, "D02 XY45"},
             {column::countryCode, "+353"},
             {column::homeNo, "+353 1 234 5678"},
             {column::workNo, "+44 (0)20 7946 0958"},
             {column::mobile, QString(60, '9')},
             {column::email, "patricia.long-address@very-long-domain-name-example.com"},
             {column::url, "https://www.very-long-domain-name-example.com/contacts/patricia?tab=addresses"}},
            {{column::name, "QUENTIN"},
             {column::email, "q" + QString(60, 'x') + "@mail.example"}, // no place to break
             {column::url, "www." + QString(70, 'w') + ".example"},
             {column::homeNo, "0044 20 7946 0958"}},
        };
        TestBook book;
        for (const Fields &contact : contacts)
            book.add(contact);
        QTemporaryDir out;
        const QString pdf = out.filePath("contacts.pdf");
        // The program runs as a separate process, writing the PDF for the given book.
        const auto [exitCode, errors] = runPrint({"--pdf", pdf, "--book", book.path()});
        QVERIFY2(exitCode == 0, qPrintable(errors));
        const QList<Word> words = printedWords(pdf);

        // Each box's value, read back from inside the box where it was laid out.
        DataEnvironment1 data{ReportConnection(book.path())};
        // The same report is built in this process to learn where each box was laid out, and the
        // PDF words are then matched against those rectangles.
        Namewise_rep rep(data);
        rep.Refresh();
        const auto pages = rep.pages();
        int checked = 0, cut = 0;
        for (int p = 0; p < pages->pageCount(); ++p) {
            // The contact is set by each "Text1" box, and the boxes after it on the page are read
            // against that contact's fields.
            const Fields *contact = nullptr;
            for (const PlacedItem &item : pages->items(p)) {
                if (item.control.kind != ControlKind::TextBox)
                    continue;
                if (item.control.name == "Text1") {
                    auto named = std::find_if(contacts.begin(), contacts.end(),
                                              [&](const Fields &c) { return c[column::name] == item.text; });
                    QVERIFY(named != contacts.end());
                    contact = &*named;
                }
                QString value;
                // Field keys are matched to the control's column regardless of case; a box with no
                // matching field expects an empty value.
                for (auto f = contact->begin(); f != contact->end(); ++f) {
                    if (f.key().compare(item.control.column, Qt::CaseInsensitive) == 0)
                        value = withoutBlanks(f.value());
                }
                QString printed;
                // Words may reach 5 twips past the laid-out rectangle on each side.
                const QRectF box = QRectF(item.rect).adjusted(-5, -5, 5, 5);
                for (const Word &word : words) {
                    // A word belongs to a box when its centre lies inside the rectangle; the whole
                    // word must then fit the widened box.
                    if (word.page != p || !item.rect.contains(word.box.center().toPoint()))
                        continue;
                    QVERIFY2(box.contains(word.box), qPrintable(item.control.name + ": " + word.text + " outside its box"));
                    printed += word.text;
                }
                const QString context = item.control.name + ": " + printed;
                // A trailing U+2026 ellipsis marks a cut value: at least 11 characters must be
                // printed, and the text before the ellipsis must begin the stored value.
                if (printed.endsWith(QChar(0x2026))) {
                    ++cut;
                    QVERIFY2(printed.size() > 10 && value.startsWith(printed.chopped(1)), qPrintable(context));
                } else {
                    QVERIFY2(printed == value, qPrintable(context));
                }
                // Only boxes with a value are counted, so the total must equal the number of
                // fields given: each field printed exactly once.
                checked += !value.isEmpty();
            }
        }
        int values = 0;
        for (const Fields &contact : contacts)
            values += contact.size();
        QCOMPARE(checked, values);
        // Exactly two boxes are cut.
        QCOMPARE(cut, 2); // the city and the mobile number, too long even at the smallest size
    }

    void theCommandLineFailsWithAReason_data()
    {
        // The word "book" selects the real book; any other name is a file in the temporary folder.
        QTest::addColumn<QString>("book");    // "book": a real one
        QTest::addColumn<QString>("pdf");     // in a temporary folder
        QTest::addColumn<QString>("reason");
        QTest::newRow("no address book") << "missing.mdb" << "contacts.pdf" << "could not be made";
        QTest::newRow("no folder for the PDF") << "book" << "none/contacts.pdf" << "could not be written";
        // An empty PDF column leaves out --pdf altogether.
        QTest::newRow("no PDF named") << "book" << "" << "usage: zendrel print --pdf FILE";
    }
    void theCommandLineFailsWithAReason()
    {
        QFETCH(QString, book);
        QFETCH(QString, pdf);
        QFETCH(QString, reason);
        TestBook real;
        real.addNamed("ANNA");
        QTemporaryDir out;
        // A file already there is kept as it was.
        QFile earlier(out.filePath("contacts.pdf"));
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
        earlier.close();
        QStringList arguments{"--book", book == "book" ? real.path() : out.filePath(book)};
        if (!pdf.isEmpty())
            arguments << "--pdf" << out.filePath(pdf);
        const auto [exitCode, errors] = runPrint(arguments);
        // A crash maps to -1 and success to 0, so only a reported failure passes.
        QVERIFY(exitCode > 0);
        QVERIFY2(errors.contains(reason), qPrintable(errors));
        // The folder still holds only the earlier contacts.pdf, and its content is unchanged.
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"contacts.pdf"});
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot as a test.
QTEST_MAIN(TestReportOutput)
#include "test_report_output.moc"
