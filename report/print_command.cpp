/*
 * Turns a press or a request without a window into the contact report: each first sets today's
 * date into Label2, then builds the pages, and turns a store::StoreError into a message for the
 * user instead of throwing.
 */
#include "report/print_command.h"

#include "report/data_environment.h"
#include "report/namewise_rep.h"
#include "report/report_preview.h"
#include "store/sqlite.h"
#include "ui/message_boxes.h"
#include "ui/translations.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>

namespace report {
namespace {

void dateToday(Namewise_rep &report)
{
    // Two-digit day, full month name and year in the program's text locale, for example
    // 05-March-2024.
    report.Sections(QStringLiteral("Section4")).Controls(QStringLiteral("Label2")).caption =
        ui::textLocale().toString(QDate::currentDate(), QStringLiteral("dd-MMMM-yyyy"));
}

} // namespace

QString reportNotMade(const QString &why)
{
    return QCoreApplication::translate("report", "The contact report could not be made: %1\nThe address book was "
                                                 "not changed.")
        .arg(why);
}

QString pdfNotWritten(const QString &path, const QString &why)
{
    return QCoreApplication::translate("report", "The report could not be written to %1: %2\nNo file was written; "
                                                 "a file already there was kept.")
        .arg(QDir::toNativeSeparators(path), why);
}

std::optional<QString> printToPdf(const QString &bookPath, const QString &pdfPath)
{
    // Given the file path itself, unlike PrintCommand, which passes a folder.
    DataEnvironment1 data{ReportConnection(bookPath)};
    Namewise_rep report(data);
    dateToday(report);
    try {
        // Refresh runs synchronously, so the pages are complete before writePdf.
        report.Refresh();
    } catch (const store::StoreError &e) {
        return reportNotMade(QString::fromStdString(e.what()));
    }
    if (auto problem = report.pages()->writePdf(pdfPath))
        return pdfNotWritten(pdfPath, *problem);
    return std::nullopt;
}

PrintCommand::PrintCommand(QString bookFolder) : folder_(std::move(bookFolder)) {}

PrintCommand::~PrintCommand() = default;

QWidget *PrintCommand::preview() const { return report_ ? report_->preview() : nullptr; }

void PrintCommand::run()
{
    // The data environment and report are made on the first press and reused, so later presses
    // share one preview window.
    if (!report_) {
        dataEnvironment_ = std::make_unique<DataEnvironment1>(folder_);
        report_ = std::make_unique<Namewise_rep>(*dataEnvironment_);
    }
    dateToday(*report_);
    // A snapshot left open by the last press would show the rows of then.
    if (dataEnvironment_->rsCommand1.State() == store::adStateOpen)
        dataEnvironment_->rsCommand1.Close();
    try {
        report_->ShowFirstPage();
    } catch (const store::StoreError &e) {
        // Before the first preview exists, preview() is null and the message has no parent window.
        ui::plain(preview(), reportNotMade(QString::fromStdString(e.what())));
    }
}

} // namespace report
