/*
 * Drives the exchange window end to end against a real contact book file. Each test builds a
 * Fixture, whose message boxes are answered Yes and recorded and whose file chooser returns a path
 * the test sets. The test then presses controls found by object name and checks the labels, the
 * report, the stored contacts and the boxes shown. Import is tested with vCard files under each
 * choice for names already stored, CSV with a mapping changed by hand, Access tables mapped by
 * header or by hand, and a cancel half way. Export is tested for each format and separator, and
 * each file written is read back.
 */
#include "exchange/exchange_window.h"
#include "access/tests/debian_samples.h"
#include "interop/csv.h"
#include "interop/vcard.h"
#include "store/contact_book.h"
#include "tests/support/odd_files.h"
#include "tests/support/test_book.h"
#include "ui/message_boxes.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <memory>

using store::Field;

namespace {

// The window over a real address book, its boxes answered and recorded and
// its file dialog answered by `chosen`.
struct Fixture {
    // Members are built in order: the book file, the database on it, the book, then the window
    // over the book.
    testing::TestBook file;
    store::Database db{file.path().toStdString(), store::Database::Mode::ReadWrite};
    store::ContactBook book{db};
    std::unique_ptr<exchange::ExchangeWindow> window = std::make_unique<exchange::ExchangeWindow>(book);
    // Every box the window would show, in order; most tests expect it to stay empty.
    std::vector<ui::BoxRequest> boxes;
    QString chosen;
    // Counts the book's reset signal.
    int resets = 0;

    Fixture()
    {
        // Every box is answered Yes and recorded instead of shown.
        ui::setBoxAnswerer([this](const ui::BoxRequest &r) {
            boxes.push_back(r);
            return QMessageBox::Yes;
        });
        // The chooser ignores the parent, the mode and the suggested name, and returns whatever
        // the test put in chosen.
        exchange::setFileChooser([this](QWidget *, bool, const QString &) { return chosen; });
        QObject::connect(&book, &store::ContactBook::reset, [this] { ++resets; });
        window->show();
    }
    // The window goes first, and the global answerer and chooser are emptied so they don't keep
    // lambdas that capture this destroyed Fixture.
    ~Fixture()
    {
        window.reset();
        ui::setBoxAnswerer(nullptr);
        exchange::setFileChooser(nullptr);
    }
    // qFatal stops the run at a wrong object name, instead of a crash later on a null pointer.
    template <class T>
    T *control(const char *name) const
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QString text(const char *label) const { return control<QLabel>(label)->text(); }
    QString report() const { return control<QPlainTextEdit>("txtReport")->toPlainText(); }
    // A file in the book's folder.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        // A short write is fatal too, so a test never runs on a half-written file.
        const QString path = file.folder() + u'/' + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
};

// A vCard 3.0 card of five lines whose home address has its street and the given city.
QByteArray card(const QString &name, const QString &city)
{
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:%1\r\nADR;TYPE=home:;;1 Main St;%2;;;\r\nEND:VCARD\r\n")
        .arg(name, city)
        .toUtf8();
}

} // namespace

class TestExchangeWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::readAccessWithTheProgram(); }
    void importHonoursTheChoiceAndShowsTheReport_data();
    void importHonoursTheChoiceAndShowsTheReport();
    void csvMappingChangedBeforeImport();
    void accessTableMappedByName();
    void accessTableWithNoColumnThatMaps();
    void cancelHalfWayLeavesTheBookAsItWas();
    void exportWritesTheChosenFormat_data();
    void exportWritesTheChosenFormat();
    void filesThatCannotBeReadOrWrittenAreSaid();
};

void TestExchangeWindow::importHonoursTheChoiceAndShowsTheReport_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("rows"); // name and city of every row
    QTest::addColumn<QString>("changes"); // the report's line on what changed
    // ANNA is stored in Old before each run, so the card for anna in Rome meets a name already
    // stored; the rows show names stored in capitals.
    QTest::newRow("skip") << "optSkip" << "1 added, 0 changed, 1 skipped."
                          << QStringList{"ANNA Old", "BOB Oslo"} << QString();
    QTest::newRow("update") << "optUpdate" << "1 added, 1 changed, 0 skipped."
                            << QStringList{"ANNA Rome", "BOB Oslo"} << "ANNA: changed the first address line, city, date";
    QTest::newRow("add") << "optAdd" << "2 added, 0 changed, 0 skipped."
                         << QStringList{"ANNA Old", "ANNA Rome", "BOB Oslo"} << QString();
}

void TestExchangeWindow::importHonoursTheChoiceAndShowsTheReport()
{
    QFETCH(QString, option);
    QFETCH(QString, summary);
    QFETCH(QStringList, rows);
    QFETCH(QString, changes);
    Fixture f;
    f.file.addNamed("ANNA", "Old");
    // A damaged card between the two is skipped and told by its line.
    f.chosen = f.write("cards.vcf", card("anna", "Rome") + "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:X\r\n" +
                                            card("Bob", "Oslo"));
    f.control<QPushButton>("cmdChooseImport")->click();
    // The count treats anna as the stored ANNA.
    QCOMPARE(f.text("lblCounts"), QStringLiteral("1 new, 1 name already stored"));
    f.control<QRadioButton>(qPrintable(option))->click();
    f.control<QPushButton>("cmdRunImport")->click();

    const QStringList report = f.report().split(u'\n');
    QCOMPARE(report.value(0), summary);
    QVERIFY2(report.value(1).contains(QLatin1String("Line 6")), qPrintable(f.report()));
    // After the summary and the line-6 note, only the update row reports a change.
    QCOMPARE(report.mid(2), changes.isEmpty() ? QStringList() : QStringList{changes});
    QStringList stored;
    for (const store::Contact &c : f.book.all())
        stored << c.text(Field::name) + u' ' + c.text(Field::city);
    stored.sort();
    QCOMPARE(stored, rows);
    // One reset for the whole import, not one per contact.
    QCOMPARE(f.resets, 1); // the main window refills its list on it
    QVERIFY(!f.control<QPushButton>("cmdRunImport")->isEnabled()); // not imported twice by a second press
    QVERIFY(f.boxes.empty());
}

void TestExchangeWindow::csvMappingChangedBeforeImport()
{
    Fixture f;
    // Semicolon-separated. Name and Mobile are guessed from their headers; Town is not.
    f.window->openImport(f.write("sheet.csv", "Name;Town;Mobile\r\nAnna;Rome;555\r\nBob;Oslo;556\r\n"));
    QVERIFY(f.control<QWidget>("tblMapping")->isVisible());
    QCOMPARE(f.text("lblCounts"), QStringLiteral("2 new, 0 names already stored"));
    // "Town" is no header we know: read as the city once the user says so.
    auto *town = f.control<QComboBox>("role1");
    QCOMPARE(town->currentText(), QStringLiteral("(not read)"));
    // This emits currentIndexChanged, which goes through choose and mappingChanged to reread the
    // table, so the import below sees the city.
    town->setCurrentIndex(town->findText(QStringLiteral("City")));
    f.control<QPushButton>("cmdRunImport")->click();

    QCOMPARE(f.report(), QStringLiteral("2 added, 0 changed, 0 skipped."));
    const std::vector<store::Contact> all = f.book.all();
    QCOMPARE(all.size(), size_t(2));
    QCOMPARE(all[0].text(Field::city), QStringLiteral("Rome"));
    QCOMPARE(all[1].text(Field::mobile), QStringLiteral("556"));
}

void TestExchangeWindow::accessTableMappedByName()
{
    Fixture f;
    // The sample is copied into the book's folder; the path is empty when the sample is not
    // available.
    const QString mdb = testing::testOdbcMdb(f.file.folder());
    QVERIFY2(!mdb.isEmpty(), "fp-units-db is not installed");
    f.window->openImport(mdb);
    auto *tables = f.control<QComboBox>("cboTable");
    QVERIFY(tables->isVisible());
    QCOMPARE(tables->currentText(), QStringLiteral("FPdev"));
    QVERIFY(f.control<QWidget>("tblMapping")->isVisible());
    QCOMPARE(f.control<QComboBox>("role0")->currentText(), QStringLiteral("(not read)")); // id
    QCOMPARE(f.control<QComboBox>("role1")->currentText(), QStringLiteral("Name"));       // UserName
    QCOMPARE(f.control<QComboBox>("role2")->currentText(), QStringLiteral("E-mail"));     // InstEmail
    QCOMPARE(f.text("lblCounts"), QStringLiteral("8 new, 0 names already stored"));
    f.control<QPushButton>("cmdRunImport")->click();

    // The id column, left unread, is named in the report.
    QCOMPARE(f.report(), QStringLiteral("8 added, 0 changed, 0 skipped.\nColumns not imported: id"));
    const std::vector<store::Contact> all = f.book.all();
    QCOMPARE(all.size(), size_t(8));
    QCOMPARE(all[0].text(Field::name), QStringLiteral("MICHAEL VAN CANNEYT"));
    QCOMPARE(all[0].text(Field::email), QStringLiteral("Michael@tfdec1.fys.kuleuven.ac.be"));
    QVERIFY(f.boxes.empty());
}

void TestExchangeWindow::accessTableWithNoColumnThatMaps()
{
    Fixture f;
    const QString sample = testing::testOdbcMdb(f.file.folder());
    QVERIFY2(!sample.isEmpty(), "fp-units-db is not installed");
    // The same table with its columns renamed to words that map to nothing.
    const testing::OddFile renamed(testing::OddKind::unmappedAccess, f.file.folder() + "/renamed.mdb", sample.toUtf8());
    QVERIFY(renamed.ok());
    f.window->openImport(renamed.path());
    QCOMPARE(f.control<QComboBox>("cboTable")->currentText(), QStringLiteral("FPdev"));
    // With nothing mapped, the window's note explains why no contact was read.
    QCOMPARE(f.text("lblCounts"), QStringLiteral("No contacts could be read from this file."));
    QVERIFY(f.report().contains(QStringLiteral("No column is read as part of a contact")));
    QVERIFY(!f.control<QPushButton>("cmdRunImport")->isEnabled());
    // Mapped by hand, it imports.
    auto *code = f.control<QComboBox>("role1");
    // Choosing a role by hand rereads the table and enables Import.
    code->setCurrentIndex(code->findText(QStringLiteral("Name")));
    QCOMPARE(f.text("lblCounts"), QStringLiteral("8 new, 0 names already stored"));
    QVERIFY(f.control<QPushButton>("cmdRunImport")->isEnabled());
    QVERIFY(f.boxes.empty());
}

void TestExchangeWindow::cancelHalfWayLeavesTheBookAsItWas()
{
    Fixture f;
    f.file.addNamed("KEPT", "Here");
    const QStringList before = f.file.dump();
    QByteArray cards;
    // 400 cards, so the step is 4 and the bar can stop well before its end.
    for (int i = 0; i < 400; ++i)
        cards += card(QStringLiteral("Person %1").arg(i), QStringLiteral("Town"));
    f.window->openImport(f.write("many.vcf", cards));

    // The progress dialog shows once the import runs; its Cancel is pressed
    // when the bar reaches half.
    int cancelledAt = -1;
    // The timer fires the first time events are processed, which happens inside the window-modal
    // progress dialog once the import runs, so the dialog exists by then.
    QTimer::singleShot(0, f.window.get(), [&] {
        auto *dialog = f.window->findChild<QProgressDialog *>(QStringLiteral("importProgress"));
        QVERIFY(dialog);
        auto *bar = dialog->findChild<QProgressBar *>();
        auto *cancel = dialog->findChild<QPushButton *>();
        QObject::connect(bar, &QProgressBar::valueChanged, [&, bar, cancel](int value) {
            // The bar's maximum is 400, so Cancel is clicked at the first value of 200 or more;
            // since values come in steps of 4, that is 200 itself.
            if (cancelledAt < 0 && value >= bar->maximum() / 2) {
                cancelledAt = value;
                cancel->click();
            }
        });
    });
    f.control<QPushButton>("cmdRunImport")->click();

    // The cancel is seen by a later callback, so the value recorded lies between half and the
    // total.
    QVERIFY2(cancelledAt >= 200 && cancelledAt < 400, qPrintable(QString::number(cancelledAt)));
    QCOMPARE(f.report(), QStringLiteral("The import was cancelled; the address book is as it was."));
    // The book file's dump is unchanged, including the KEPT contact added before.
    QCOMPARE(f.file.dump(), before);
    QVERIFY(f.control<QPushButton>("cmdRunImport")->isEnabled()); // it can be run again
}

void TestExchangeWindow::exportWritesTheChosenFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QByteArray>("begins");
    // The separator matters only for CSV; the CSV rows check that the chosen separator follows the
    // first quoted header.
    QTest::newRow("vCard 4.0") << "vCard 4.0" << "Comma" << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\n");
    QTest::newRow("vCard 3.0") << "vCard 3.0" << "Tab" << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\n");
    QTest::newRow("CSV ;") << "CSV" << "Semicolon" << QByteArray("\xEF\xBB\xBF\"Name\";");
    QTest::newRow("CSV tab") << "CSV" << "Tab" << QByteArray("\xEF\xBB\xBF\"Name\"\t");
}

void TestExchangeWindow::exportWritesTheChosenFormat()
{
    QFETCH(QString, format);
    QFETCH(QString, separator);
    QFETCH(QByteArray, begins);
    Fixture f;
    // A city with a comma and quotes tests quoting on the way out and back.
    f.file.addNamed("ANNA", "Rome, \"old\" town");
    f.file.addNamed("BOB", "Oslo");
    auto *formats = f.control<QComboBox>("cboFormat");
    formats->setCurrentIndex(formats->findText(format));
    auto *separators = f.control<QComboBox>("cboSeparator");
    // The separator combo is enabled only while CSV is the format.
    QCOMPARE(separators->isEnabled(), format == QLatin1String("CSV"));
    separators->setCurrentIndex(separators->findText(separator));
    // The path has no extension: the chooser's answer is used as it is.
    f.chosen = f.file.folder() + QStringLiteral("/out");
    f.control<QPushButton>("cmdRunExport")->click();

    QCOMPARE(f.text("lblExported"), QStringLiteral("2 contacts written to %1 as %2.").arg(f.chosen, format));
    QFile out(f.chosen);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    QVERIFY2(bytes.startsWith(begins), bytes.left(40).constData());
    // The file is read back with the same readers the import uses.
    const interop::Imported back = format == QLatin1String("CSV")
                                       ? interop::applyMapping(interop::readCsvTable(bytes),
                                                               interop::guessMapping(interop::readCsvTable(bytes).header))
                                       : interop::readVCards(bytes);
    QCOMPARE(back.contacts.size(), size_t(2));
    QCOMPARE(back.contacts[0].text(Field::city), QStringLiteral("Rome, \"old\" town"));
    QVERIFY(f.boxes.empty());
}

void TestExchangeWindow::filesThatCannotBeReadOrWrittenAreSaid()
{
    Fixture f;
    f.file.addNamed("ANNA");
    // A missing file gives exactly one box and leaves Import disabled.
    f.window->openImport(f.file.folder() + QStringLiteral("/missing.vcf"));
    QCOMPARE(f.boxes.size(), size_t(1));
    QVERIFY2(f.boxes[0].text.contains(QLatin1String("missing.vcf could not be read")), qPrintable(f.boxes[0].text));
    QVERIFY(!f.control<QPushButton>("cmdRunImport")->isEnabled());

    // A file with no contact in it: nothing to import, said in the window.
    f.window->openImport(f.write("empty.csv", "Name,City\r\n"));
    QCOMPARE(f.text("lblCounts"), QStringLiteral("No contacts could be read from this file."));
    QVERIFY(!f.control<QPushButton>("cmdRunImport")->isEnabled());

    // The folder does not exist, so the write fails, a box is shown, the label stays empty and no
    // file is made.
    const QString path = f.file.folder() + QStringLiteral("/no such folder/out.vcf");
    f.window->exportTo(path);
    QCOMPARE(f.boxes.size(), size_t(2));
    QVERIFY2(f.boxes[1].text.contains(QLatin1String("could not be written")), qPrintable(f.boxes[1].text));
    QVERIFY(f.text("lblExported").isEmpty());
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(TestExchangeWindow)
#include "test_exchange_window.moc"
