#include "report/print_command.h"

#include "report/data_environment.h"
#include "ui/message_boxes.h"
#include "report/namewise_rep.h"
#include "report/report_preview.h"
#include "store/sqlite.h"

#include <QDate>
#include <QLocale>

namespace report {

PrintCommand::PrintCommand(QString programFolder) : folder_(std::move(programFolder)) {}

PrintCommand::~PrintCommand() = default;

QWidget *PrintCommand::preview() const { return report_ ? report_->preview() : nullptr; }

void PrintCommand::run()
{
    if (!report_) {
        dataEnvironment_ = std::make_unique<DataEnvironment1>(folder_);
        report_ = std::make_unique<Namewise_rep>(*dataEnvironment_);
    }
    report_->Sections(QStringLiteral("Section4")).Controls(QStringLiteral("Label2")).caption =
        QLocale().toString(QDate::currentDate(), QStringLiteral("dd-MMMM-yyyy"));
    // A snapshot left open by the last press would show the rows of then.
    if (dataEnvironment_->rsCommand1.State() == store::adStateOpen)
        dataEnvironment_->rsCommand1.Close();
    try {
        report_->Refresh();
    } catch (const store::StoreError &e) {
        ui::plain(preview(), QStringLiteral("The contact report could not be made: %1\nThe address book was not changed.")
                                 .arg(QString::fromStdString(e.what())));
        return;
    }
    report_->Show();
}

} // namespace report
