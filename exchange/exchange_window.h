#pragma once
// The import and export window: contacts read from a vCard or CSV file or
// an Access table into the address book, and the whole book written out.

#include "interop/book_io.h"
#include "interop/csv.h"

#include <QWidget>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace store { class ContactBook; }

namespace exchange {

class MappingTable;

// Asks for a file to read (`save` false) or to write; empty when the user
// chose none. Tests put their own in place of the file dialog; pass nullptr
// to show the dialog again.
using FileChooser = std::function<QString(QWidget *parent, bool save, const QString &suggested)>;
void setFileChooser(FileChooser chooser);

class ExchangeWindow : public QWidget {
    Q_OBJECT
public:
    explicit ExchangeWindow(store::ContactBook &book, QWidget *parent = nullptr);

    // Asks for a file and opens it for import.
    void chooseImportFile();
    // Reads the file and shows what an import of it would do: for CSV the
    // mapping of its columns, for an Access file its tables and the mapping
    // of the one chosen, then how many names are new.
    void openImport(const QString &path);
    // Shows the mapping of one table of the Access file opened.
    void openTable(const QString &table);
    // Asks for a file name and exports to it.
    void chooseExportFile();
    // Writes every contact to the file in the chosen format.
    void exportTo(const QString &path);

private:
    void createControls();
    void createConnections();
    void showCounts();
    void runImport();
    interop::ExportFormat format() const;

    store::ContactBook &book_;
    interop::CsvTable table_;   // the CSV file or Access table opened, when it is one
    QString accessFile_;        // the Access file opened, when it is one
    interop::Imported read_;    // what the import would save
    QPushButton *chooseImport_, *import_, *export_;
    QLabel *importFile_, *counts_, *exported_;
    MappingTable *mapping_;
    QButtonGroup *onExisting_;
    QPlainTextEdit *report_;
    QComboBox *format_, *separator_, *tables_;
};

} // namespace exchange
