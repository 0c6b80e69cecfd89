#pragma once
// The click of "Print Zendrel": today's date into the report, the rows read
// afresh, and the one preview window shown.

#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace report {

class DataEnvironment1;
class Namewise_rep;

class PrintCommand {
public:
    // The report reads Zendrel.mdb in this folder.
    explicit PrintCommand(QString bookFolder);
    ~PrintCommand();

    // A failure to read the address book is shown in a plain message.
    void run();
    // The preview window; null before the first report was shown.
    QWidget *preview() const;
    // Null before the first run.
    Namewise_rep *report() const { return report_.get(); }

private:
    QString folder_;
    std::unique_ptr<DataEnvironment1> dataEnvironment_;
    std::unique_ptr<Namewise_rep> report_;
};

// Writes the contact report of the address book file at `bookPath`, dated
// today, to a PDF file at `pdfPath` without showing a window: the whole file
// or none. The reason, as a user reads it, when it could not.
std::optional<QString> printToPdf(const QString &bookPath, const QString &pdfPath);

// What the user is told when the report cannot be made, or its PDF not written.
QString reportNotMade(const QString &why);
QString pdfNotWritten(const QString &path, const QString &why);

} // namespace report
