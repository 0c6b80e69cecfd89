#include "bench/exchange_figures.h"

#include "bench/synthetic_book.h"
#include "interop/book_io.h"
#include "interop/csv.h"
#include "interop/vcard.h"
#include "store/contact_book.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <malloc.h>

#include <filesystem>
#include <optional>

namespace bench {
namespace {

constexpr char kSqliteImport[] = "sqlite3 .import of the CSV (process)";
constexpr char kAbookImport[] = "abook: vCard file to its own format (process)";
constexpr char kProcessor[] = ": processor time";

// The wall-clock time as `label` beside `against`'s, and the processor
// time beside its processor time.
void addSpent(Figures &figures, const std::string &label, const Spent &spent, const std::string &against = {})
{
    figures.add(label, Unit::Seconds, spent.wall, against);
    figures.add(label + kProcessor, Unit::Seconds, spent.processor, against.empty() ? against : against + kProcessor);
}

// Runs a program to its end; false, said on the error output, when it failed.
bool runProcess(const QString &program, const QStringList &arguments, const QString &home)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home); // abook reads its settings there
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    const bool ran = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ran)
        std::fprintf(stderr, "warning: %s failed: %s\n", qPrintable(program),
                     qPrintable(process.readAllStandardError() + process.errorString()));
    return ran;
}

// An empty book at `path`, in place of any file there.
void emptyBook(const QString &path)
{
    std::filesystem::remove(path.toStdString());
    makeSyntheticBook(path.toStdString(), 0, 0);
}

// How many contacts differ from the source's, one by one, a Null read as
// empty and the name as the store keeps it; the field `aside` (one a file
// format has no place for) is not compared.
double differing(const std::vector<store::Contact> &source, const std::vector<store::Contact> &read,
                 std::optional<store::Field> aside = std::nullopt)
{
    size_t wrong = std::max(source.size(), read.size()) - std::min(source.size(), read.size());
    for (size_t i = 0; i < std::min(source.size(), read.size()); ++i)
        for (int f = 0; f < store::kFieldCount; ++f) {
            if (aside == store::Field(f))
                continue;
            const QString expected = source[i].text(store::Field(f));
            if (read[i].text(store::Field(f)) != (f == 0 ? store::storedName(expected) : expected)) {
                ++wrong;
                break;
            }
        }
    return double(wrong);
}

std::vector<store::Contact> contactsOf(const QString &bookPath)
{
    store::Database db(bookPath.toStdString(), store::Database::Mode::ReadWrite);
    return store::ContactBook(db).all();
}

// Timed from reading the file to the committed transaction.
void importInto(const QString &bookPath, const QString &file, Figures &figures, const std::string &label,
                const std::string &against)
{
    emptyBook(bookPath);
    store::Database db(bookPath.toStdString(), store::Database::Mode::ReadWrite);
    store::ContactBook book(db);
    interop::ImportReport report;
    // What the steps before freed is handed back now, not on the import's
    // clock: a process of its own starts with none.
    malloc_trim(0);
    addSpent(figures, label, spent([&] {
                    const QByteArray bytes = interop::readFile(file);
                    interop::Imported read;
                    if (interop::kindOf(bytes) == interop::FileKind::vcard) {
                        read = interop::readVCards(bytes);
                    } else {
                        const interop::CsvTable table = interop::readCsvTable(bytes);
                        read = interop::applyMapping(table, interop::guessMapping(table.header));
                    }
                    report = interop::importContacts(book, read, store::ContactBook::OnExisting::add);
                }), against);
    if (!report.notes.isEmpty())
        std::fprintf(stderr, "warning: %s noted: %s\n", label.c_str(), qPrintable(report.notes.first()));
}

} // namespace

void measureExchange(const std::string &bookPath, const QString &folder, Figures &figures)
{
    const QDir dir(folder);
    const QString vcf = dir.filePath(QStringLiteral("contacts.vcf")), csv = dir.filePath(QStringLiteral("contacts.csv"));
    const QString target = dir.filePath(QStringLiteral("imported.mdb"));
    std::vector<store::Contact> source;
    {
        store::Database db(bookPath, store::Database::Mode::ReadWrite);
        const store::ContactBook book(db);
        source = book.all();
        figures.add("export: vCard 3.0", Unit::Seconds,
                    seconds([&] { interop::exportBook(book, vcf, interop::ExportFormat::vcard3); }), kSqliteImport);
        figures.add("export: CSV", Unit::Seconds,
                    seconds([&] { interop::exportBook(book, csv, interop::ExportFormat::csv); }), kSqliteImport);
    }

    // sqlite3 fills an empty book's table from the CSV, header row skipped,
    // in one transaction: the measure of the imports.
    emptyBook(target);
    addSpent(figures, kSqliteImport, spent([&] {
                 runProcess(QStringLiteral("sqlite3"),
                            {target, QStringLiteral(".import --csv --skip 1 %1 zendrel").arg(csv)}, folder);
             }, true));

    // vCard has no property for the phones' calling code (interop/field_formats.h).
    importInto(target, vcf, figures, "import: vCard 3.0 into an empty book", kAbookImport);
    figures.add("import: vCard contacts not as stored (calling code aside)", Unit::Count,
                differing(source, contactsOf(target), store::Field::countryCode));
    const QString again = dir.filePath(QStringLiteral("again.vcf"));
    {
        // Each contact now has the card it was read from, which the export merges its fields into.
        store::Database db(target.toStdString(), store::Database::Mode::ReadWrite);
        const store::ContactBook book(db);
        figures.add("export: imported cards as vCard 3.0", Unit::Seconds,
                    seconds([&] { interop::exportBook(book, again, interop::ExportFormat::vcard3); }), kSqliteImport);
        figures.add("export: imported cards as vCard 4.0", Unit::Seconds,
                    seconds([&] { interop::exportBook(book, again, interop::ExportFormat::vcard4); }), kSqliteImport);
    }
    importInto(target, csv, figures, "import: CSV into an empty book", kSqliteImport);
    figures.add("import: CSV contacts not as stored", Unit::Count, differing(source, contactsOf(target)));

    if (QStandardPaths::findExecutable(QStringLiteral("abook")).isEmpty()) {
        std::fprintf(stderr, "warning: abook is not installed; its figures are left out\n");
        return;
    }
    const QString abookFile = dir.filePath(QStringLiteral("addressbook")), abookVcf = dir.filePath(QStringLiteral("abook.vcf"));
    addSpent(figures, kAbookImport, spent([&] {
                 runProcess(QStringLiteral("abook"),
                            {"--convert", "--informat", "vcard", "--infile", vcf, "--outformat", "abook", "--outfile", abookFile},
                            folder);
             }, true), kSqliteImport);
    figures.add("abook: its own format to a vCard file (process)", Unit::Seconds, seconds([&] {
                    runProcess(QStringLiteral("abook"),
                               {"--convert", "--informat", "abook", "--infile", abookFile, "--outformat", "vcard", "--outfile", abookVcf},
                               folder);
                }), kSqliteImport);
    // What came through abook, as Zendrel reads its vCards.
    const QByteArray written = interop::readFile(abookVcf);
    figures.add("abook: cards in its vCard file", Unit::Count, double(written.count("BEGIN:VCARD")));
    std::vector<store::Contact> throughAbook = interop::readVCards(written).contacts;
    for (store::Contact &c : throughAbook)
        c[store::Field::name] = store::storedName(c.text(store::Field::name));
    figures.add("abook: contacts not as they were (calling code aside)", Unit::Count,
                differing(source, throughAbook, store::Field::countryCode));
    for (const QString &file : {vcf, csv, target, again, abookFile, abookVcf})
        QFile::remove(file);
}

} // namespace bench
