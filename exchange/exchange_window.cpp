/*
 * Builds the import and export window over one contact book and runs both flows through it. An
 * import goes: choose a file, then open it. A vCard file is read straight into read_. A CSV file
 * or an Access table is shown in a MappingTable instead, and its mappingChanged signal rereads the
 * table into read_. Then showCounts enables Import only when read_ holds contacts and the book
 * could be counted, and runImport saves them. An export takes a format and separator, asks for a
 * file name and writes the whole book. File choice goes through a replaceable chooser, so callers
 * can answer it without a dialog. Read, write and store errors are shown in a box, after the
 * window's import state has been cleared.
 */
#include "exchange/exchange_window.h"

#include "access/access_file.h"
#include "exchange/mapping_table.h"
#include "interop/vcard.h"
#include "store/contact_book.h"
#include "ui/message_boxes.h"
#include "ui/window_setup.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace exchange {
namespace {

using OnExisting = store::ContactBook::OnExisting;

// A function-local static, so the chooser exists on first use; while it is empty, chooseFile shows
// the Qt dialogs.
FileChooser &fileChooser()
{
    static FileChooser chooser;
    return chooser;
}

// The user's documents folder, or their home folder while there is none:
// a folder that does not exist would be offered as the file's name.
QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Both the installed chooser and the Qt dialogs give an empty string when nothing is chosen. Only
// the open dialog gets a filter, which lists the contact file extensions first and any file as the
// fallback.
QString chooseFile(QWidget *parent, bool save, const QString &suggested)
{
    if (fileChooser())
        return fileChooser()(parent, save, suggested);
    if (save)
        return QFileDialog::getSaveFileName(parent, QObject::tr("Export to"), suggested);
    return QFileDialog::getOpenFileName(parent, QObject::tr("Import from"), suggested,
                                        QObject::tr("Contact files (*.vcf *.vcard *.csv *.txt *.mdb);;All files (*)"));
}

// The names are marked for translation in the window's context so that tr(name) in createControls
// finds them. The char goes into the combo as int data and is turned back into a char on export.
const std::pair<const char *, char> kSeparators[] = {{QT_TRANSLATE_NOOP("exchange::ExchangeWindow", "Comma"), ','},
                                                     {QT_TRANSLATE_NOOP("exchange::ExchangeWindow", "Semicolon"), ';'},
                                                     {QT_TRANSLATE_NOOP("exchange::ExchangeWindow", "Tab"), '\t'}};

// what() is read as UTF-8 by QString::fromStdString.
QString errorText(const std::exception &e) { return QString::fromStdString(e.what()); }

// Sets the object name and hands the widget back, so a control is created and named in one
// expression; tests find controls by these names with findChild.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// Replaces the chooser shared by every window; an empty function brings the dialogs back.
void setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }

// The controls must exist before createConnections connects their signals.
ExchangeWindow::ExchangeWindow(store::ContactBook &book, QWidget *parent) : QWidget(parent, Qt::Window), book_(book)
{
    ui::setUpWindow(this, tr("Import and export contacts"));
    createControls();
    createConnections();
}

// At first only the file row of the import box is in use. The table choice and the mapping stay
// hidden until an Access or CSV file is opened, and Import stays disabled until showCounts finds
// contacts.
void ExchangeWindow::createControls()
{
    auto *importBox = new QGroupBox(tr("Import from a vCard, CSV or Access file"), this);
    chooseImport_ = named(new QPushButton(tr("&Choose a file..."), importBox), "cmdChooseImport");
    importFile_ = named(new QLabel(tr("No file chosen."), importBox), "lblImportFile");
    tables_ = named(new QComboBox(importBox), "cboTable");
    tables_->setToolTip(tr("The table of the Access file to import"));
    tables_->hide();
    mapping_ = named(new MappingTable(importBox), "tblMapping");
    mapping_->hide();
    counts_ = named(new QLabel(importBox), "lblCounts");
    onExisting_ = new QButtonGroup(this);
    auto *skip = named(new QRadioButton(tr("S&kip them"), importBox), "optSkip");
    auto *update = named(new QRadioButton(tr("&Update them"), importBox), "optUpdate");
    auto *add = named(new QRadioButton(tr("&Add them as new contacts"), importBox), "optAdd");
    // The button ids are the OnExisting values, so runImport casts checkedId() straight back. Skip
    // starts checked, so the group has a checked button from the start.
    onExisting_->addButton(skip, int(OnExisting::skip));
    onExisting_->addButton(update, int(OnExisting::change));
    onExisting_->addButton(add, int(OnExisting::add));
    skip->setChecked(true);
    import_ = named(new QPushButton(tr("&Import"), importBox), "cmdRunImport");
    import_->setEnabled(false);
    report_ = named(new QPlainTextEdit(importBox), "txtReport");
    report_->setReadOnly(true);
    report_->setAccessibleName(tr("Import report"));
    mapping_->setAccessibleName(tr("Columns of the file"));

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(chooseImport_);
    fileRow->addWidget(importFile_, 1);
    fileRow->addWidget(tables_);
    auto *existingRow = new QHBoxLayout;
    existingRow->addWidget(new QLabel(tr("Names already stored:"), importBox));
    existingRow->addWidget(skip);
    existingRow->addWidget(update);
    existingRow->addWidget(add);
    existingRow->addStretch(1);
    auto *importLayout = new QVBoxLayout(importBox);
    importLayout->addLayout(fileRow);
    // The mapping gets twice the report's share of any spare height.
    importLayout->addWidget(mapping_, 2);
    importLayout->addWidget(counts_);
    importLayout->addLayout(existingRow);
    importLayout->addWidget(import_, 0, Qt::AlignLeft);
    importLayout->addWidget(report_, 1);

    auto *exportBox = new QGroupBox(tr("Export every contact"), this);
    format_ = named(new QComboBox(exportBox), "cboFormat");
    format_->addItem(tr("vCard 4.0"), int(interop::ExportFormat::vcard4));
    format_->addItem(tr("vCard 3.0"), int(interop::ExportFormat::vcard3));
    format_->addItem(tr("CSV"), int(interop::ExportFormat::csv));
    separator_ = named(new QComboBox(exportBox), "cboSeparator");
    for (const auto &[name, separator] : kSeparators)
        separator_->addItem(tr(name), int(separator));
    // vCard 4.0 is the first item and so the starting format; the format connection enables the
    // separator only for CSV.
    separator_->setEnabled(false);
    export_ = named(new QPushButton(tr("&Export..."), exportBox), "cmdRunExport");
    exported_ = named(new QLabel(exportBox), "lblExported");
    auto *exportRow = new QHBoxLayout;
    auto *formatLabel = new QLabel(tr("Format:"), exportBox);
    auto *separatorLabel = new QLabel(tr("Separator:"), exportBox);
    ui::labelFor(formatLabel, format_);
    ui::labelFor(separatorLabel, separator_);
    exportRow->addWidget(formatLabel);
    exportRow->addWidget(format_);
    exportRow->addWidget(separatorLabel);
    exportRow->addWidget(separator_);
    exportRow->addWidget(export_);
    exportRow->addStretch(1);
    auto *exportLayout = new QVBoxLayout(exportBox);
    exportLayout->addLayout(exportRow);
    exportLayout->addWidget(exported_);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(importBox, 1);
    layout->addWidget(exportBox);
    resize(640, 560);
}

void ExchangeWindow::createConnections()
{
    connect(chooseImport_, &QPushButton::clicked, this, &ExchangeWindow::chooseImportFile);
    connect(import_, &QPushButton::clicked, this, &ExchangeWindow::runImport);
    // Every change of the mapping throws away what was read and rereads the whole table through
    // the new mapping. When no column maps to a contact field, nothing is read and a note says
    // why, so showCounts puts that note in the report and keeps Import disabled.
    connect(mapping_, &MappingTable::mappingChanged, this, [this] {
        read_ = {};
        if (jet::mapsAnything(mapping_->mapping()))
            read_ = interop::applyMapping(table_, mapping_->mapping());
        else
            read_.notes << tr("No column is read as part of a contact: choose what a column holds.");
        showCounts();
    });
    // textActivated fires only on a user's choice, not on the setCurrentIndex in openImport, which
    // is why openImport calls openTable itself.
    connect(tables_, &QComboBox::textActivated, this, &ExchangeWindow::openTable);
    // Re-evaluated on each format change, so switching back from CSV to a vCard format disables
    // the separator again.
    connect(format_, &QComboBox::currentIndexChanged, this,
            [this] { separator_->setEnabled(format() == interop::ExportFormat::csv); });
    connect(export_, &QPushButton::clicked, this, &ExchangeWindow::chooseExportFile);
}

// Starts in the documents folder; a cancelled choice leaves the file already open as it was.
void ExchangeWindow::chooseImportFile()
{
    const QString path =
        chooseFile(this, false, documentsFolder());
    if (!path.isEmpty())
        openImport(path);
}

void ExchangeWindow::openImport(const QString &path)
{
    // Everything from the previous file is cleared first, so a failure below leaves no stale
    // contacts, table, mapping or report behind.
    read_ = {};
    table_ = {};
    accessFile_.clear();
    tables_->hide();
    mapping_->hide();
    report_->clear();
    importFile_->setText(QDir::toNativeSeparators(path));
    try {
        // An Access file lists its user tables and preselects the one jet::chooseTable picks. If
        // that name is not in the list, indexOf gives -1 and max(0, -1) selects the first table.
        if (jet::isAccessFile(path)) {
            const QStringList tables = jet::userTables(path);
            const QString chosen = jet::chooseTable(path);
            accessFile_ = path;
            tables_->clear();
            tables_->addItems(tables);
            tables_->setCurrentIndex(std::max<qsizetype>(0, tables.indexOf(chosen)));
            tables_->show();
            openTable(tables_->currentText());
            return;
        }
        const QByteArray bytes = interop::readFile(path);
        // The content of the file, not its extension, decides between vCard and CSV.
        if (interop::kindOf(bytes) == interop::FileKind::vcard) {
            read_ = interop::readVCards(bytes);
            showCounts();
        } else {
            table_ = interop::readCsvTable(bytes);
            mapping_->show();
            // showColumns emits mappingChanged, and its handler fills read_ and calls showCounts,
            // so neither is needed here.
            mapping_->showColumns(table_); // reads the rows through the guessed mapping
        }
    } catch (const interop::FileError &e) {
        // read_ is still empty here, so showCounts shows the no-contacts text and disables Import
        // before the box tells what failed.
        showCounts();
        ui::plain(this, tr("%1\nNothing was imported; the address book was not changed.").arg(errorText(e)));
    }
}

// accessFile_ must already name the Access file, set by openImport. Choosing another table clears
// the read contacts and the report before the new table is read.
void ExchangeWindow::openTable(const QString &table)
{
    read_ = {};
    report_->clear();
    try {
        table_ = jet::readTable(accessFile_, table);
    } catch (const interop::FileError &e) {
        // On failure the table and its mapping are dropped, and the empty read_ keeps Import
        // disabled.
        table_ = {};
        mapping_->hide();
        showCounts();
        ui::plain(this, tr("%1\nNothing was imported; the address book was not changed.").arg(errorText(e)));
        return;
    }
    mapping_->show();
    // Access tables get jet's guess from their header, in place of the CSV guess that the
    // one-argument showColumns uses.
    mapping_->showColumns(table_, jet::guessMapping(table_.header)); // reads the rows through the mapping
}

void ExchangeWindow::showCounts()
{
    // Import is disabled first, so it ends up enabled only when the counting below succeeds.
    import_->setEnabled(false);
    if (read_.contacts.empty()) {
        counts_->setText(tr("No contacts could be read from this file."));
        // The notes collected while reading are the only explanation the user gets for an empty
        // result.
        report_->setPlainText(read_.notes.join(u'\n'));
        return;
    }
    try {
        // Counting compares each read name with the book; a store error clears the count and
        // leaves Import disabled.
        counts_->setText(interop::countText(interop::countNames(book_, read_.contacts)));
        import_->setEnabled(true);
    } catch (const store::StoreError &e) {
        counts_->clear();
        ui::plain(this, tr("The address book could not be read: %1\nNothing was imported.").arg(errorText(e)));
    }
}

void ExchangeWindow::runImport()
{
    const size_t total = read_.contacts.size();
    // The dialog is window-modal and shows at once (minimum duration 0); its range is the number
    // of contacts read.
    QProgressDialog progress(tr("Importing %n contact(s)...", nullptr, int(total)), tr("Cancel"), 0, int(total), this);
    progress.setObjectName(QStringLiteral("importProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // Progress is set about every hundredth contact and at the last one. For example, 400 contacts
    // give a step of 4, and 50 contacts give 50/100 = 0, raised to 1, so every contact.
    const size_t step = std::max<size_t>(1, total / 100);
    interop::ImportReport done;
    try {
        // The callback returns whether to go on: false once Cancel has been pressed. Its second
        // argument is not used.
        done = interop::importContacts(book_, read_, OnExisting(onExisting_->checkedId()), [&](size_t n, size_t) {
            if (n % step == 0 || n == total)
                progress.setValue(int(n));
            return !progress.wasCanceled();
        });
    } catch (const store::StoreError &e) {
        // A store error ends the import with a box, and the report and read_ are left as they
        // were.
        ui::plain(this, tr("The contacts were not imported: %1\nThe address book is as it was.").arg(errorText(e)));
        return;
    }
    // The dialog is closed before the report is shown.
    progress.reset();
    report_->setPlainText(interop::reportLines(done).join(u'\n'));
    // After a cancelled import, read_ and the enabled Import button stay, so the same contacts can
    // be imported again.
    if (!done.cancelled) {
        // Imported once; another import begins with choosing a file.
        read_ = {};
        import_->setEnabled(false);
        counts_->clear();
    }
}

// The combo's item data holds the ExportFormat as an int.
interop::ExportFormat ExchangeWindow::format() const { return interop::ExportFormat(format_->currentData().toInt()); }

void ExchangeWindow::chooseExportFile()
{
    // The suggested name's extension follows the format: .csv for CSV, .vcf for both vCard
    // versions.
    const QString name = format() == interop::ExportFormat::csv ? QStringLiteral("Zendrel.csv") : QStringLiteral("Zendrel.vcf");
    const QString path =
        chooseFile(this, true, QDir(documentsFolder()).filePath(name));
    if (!path.isEmpty())
        exportTo(path);
}

void ExchangeWindow::exportTo(const QString &path)
{
    // Cleared first, so the label shows a count only after a write that succeeded.
    exported_->clear();
    try {
        // The separator is read from its combo whatever the format, even while that combo is
        // disabled.
        const size_t count = interop::exportBook(book_, path, format(), char(separator_->currentData().toInt()));
        exported_->setText(interop::exportedText(count, path, format()));
    } catch (const interop::FileError &e) {
        ui::plain(this, tr("%1\nAny file of that name was left as it was.").arg(errorText(e)));
    } catch (const store::StoreError &e) {
        ui::plain(this, tr("The contacts could not be read: %1\nNo file was written.").arg(errorText(e)));
    }
}

} // namespace exchange
