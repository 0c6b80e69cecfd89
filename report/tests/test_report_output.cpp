// The report as the user gets it: "Print Zendrel" pressed, the preview shown,
// its PDF written by the program and read back as text.

#include "ui/message_boxes.h"
#include "report/namewise_rep.h"
#include "report/print_command.h"
#include "report/report_preview.h"
#include "store/sqlite.h"
#include "tests/support/test_book.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace report;
using testing::TestBook;

namespace {

ReportPreview *previewOf(const PrintCommand &command) { return qobject_cast<ReportPreview *>(command.preview()); }

// The text of the PDF that the open preview writes, as pdftotext reads it.
QString exportedText(const PrintCommand &command)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    if (auto problem = previewOf(command)->exportPdf(pdf))
        qFatal("export failed: %s", qPrintable(*problem));
    QProcess reader;
    reader.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    if (!reader.waitForFinished() || reader.exitCode() != 0)
        qFatal("pdftotext failed");
    return QString::fromUtf8(reader.readAllStandardOutput());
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
    const auto pages = command.report()->pages();
    QStringList names;
    for (int p = 0; p < pages->pageCount(); ++p) {
        for (const PlacedItem &item : pages->items(p)) {
            if (item.control.name == "Text1")
                names << item.text;
        }
    }
    return names;
}

void removeContact(const TestBook &book, const char *name)
{
    store::Database db(book.path().toStdString(), store::Database::Mode::ReadWrite);
    store::Statement remove(db, "delete from zendrel where fvq_zd_name = ?1");
    remove.bind(1, name);
    remove.step();
}

// Recording the message boxes shown while it lives.
struct BoxRecorder {
    QList<ui::BoxRequest> shown;
    BoxRecorder()
    {
        ui::setBoxAnswerer([this](const ui::BoxRequest &r) {
            shown << r;
            return QMessageBox::Ok;
        });
    }
    ~BoxRecorder() { ui::setBoxAnswerer(nullptr); }
};

} // namespace

class TestReportOutput : public QObject {
    Q_OBJECT

private slots:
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
        command.run();

        // Lines run together: the two-line captions read as one.
        QString text = exportedText(command).simplified();
        for (const QString &expected : {QString("Zendrel"), QString("Name"), QString("Address"),
                                        QString("Home/ Work/ Mobile Phone"), QString("Email id /Web site URL"),
                                        QLocale().toString(QDate::currentDate(), "dd-MMMM-yyyy"),
                                        QString("A1-ANNA"), QString("ANNA@mail.example"), QString("www.BERT.example")})
            QVERIFY2(text.contains(expected), qPrintable(expected + " missing from:\n" + text));

        // The open preview keeps the rows it was built from ...
        book.addNamed("CARLA");
        removeContact(book, "BERT");
        text = exportedText(command);
        QVERIFY(text.contains("BERT"));
        QVERIFY(!text.contains("CARLA"));
        // ... and the next press reads the table again.
        command.run();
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
        QWidget *first = command.preview();
        QVERIFY(first && first->isVisible());
        book.addNamed("BERT");
        command.run();
        QCOMPARE(command.preview(), first);
        QCOMPARE(visiblePreviews(), 1);
        QCOMPARE(printedNames(command), QStringList({"ANNA", "BERT"}));
        // Closed, it opens again on the next press.
        first->close();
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
        if (decoy)
            other.addNamed("DECOY");
        else
            QFile::remove(other.path());
        const QString before = QDir::currentPath();
        QDir::setCurrent(other.folder());
        PrintCommand command(book.folder());
        BoxRecorder boxes;
        command.run();
        QDir::setCurrent(before);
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
        if (!content.isEmpty()) {
            QFile file(folder.filePath("Zendrel.mdb"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        PrintCommand command(folder.path());
        BoxRecorder boxes;
        command.run();
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown.at(0).kind, ui::BoxKind::Plain);
        QVERIFY2(boxes.shown.at(0).text.startsWith("The contact report could not be made: ") &&
                     boxes.shown.at(0).text.size() > 70, // and why
                 qPrintable(boxes.shown.at(0).text));
        QVERIFY(!command.preview());
        QCOMPARE(visiblePreviews(), 0);
    }

    void theDateUsesTheUsersMonthNames()
    {
        TestBook book;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        PrintCommand command(book.folder());
        command.run();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QDate today = QDate::currentDate();
        const QString expected = QStringLiteral("%1-%2-%3")
                                     .arg(today.day(), 2, 10, QLatin1Char('0'))
                                     .arg(QLocale(QLocale::German).monthName(today.month()))
                                     .arg(today.year());
        QCOMPARE(command.report()->Sections("Section4").Controls("Label2").caption, expected);
    }

    void thePreviewPagesAndZooms()
    {
        TestBook book;
        for (int i = 0; i < 20; ++i)
            book.addNamed(QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')));
        PrintCommand command(book.folder());
        command.run();
        ReportPreview *preview = previewOf(command);
        QCOMPARE(preview->pageLabel->text(), QString("Page 1 of 3"));
        QVERIFY(!preview->previousButton->isEnabled());
        preview->nextButton->click();
        QCOMPARE(preview->currentPage(), 1);
        preview->lastButton->click();
        QCOMPARE(preview->pageLabel->text(), QString("Page 3 of 3"));
        QVERIFY(!preview->nextButton->isEnabled());

        const QSize normal = preview->pageView->size();
        preview->zoomBox->setCurrentIndex(preview->zoomBox->findText("200%"));
        QCOMPARE(preview->currentPage(), 2);
        QVERIFY(qAbs(preview->pageView->width() - 24 - 2 * (normal.width() - 24)) <= 1);
        // A rebuilt report keeps the page shown where it still exists.
        command.run();
        QCOMPARE(preview->currentPage(), 2);
    }
};

QTEST_MAIN(TestReportOutput)
#include "test_report_output.moc"
