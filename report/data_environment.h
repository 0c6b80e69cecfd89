#pragma once
// The report's data source: a connection of its own to the address book and
// one command whose rows stay as they were read until they are closed.

#include "reading/contact_snapshot.h"
#include "store/connection.h"

#include <QString>

#include <memory>

namespace report {

// The address book file the report reads.
class ReportConnection {
public:
    explicit ReportConnection(QString databasePath) : path_(std::move(databasePath)) {}
    const QString &databasePath() const { return path_; }

private:
    QString path_;
};

// The command's rows: closed until the command runs, open until Close.
class ReportRecordset {
public:
    int State() const { return rows_ ? store::adStateOpen : store::adStateClosed; }
    void Close() { rows_.reset(); }

private:
    friend class DataEnvironment1;
    std::shared_ptr<const store::ContactSnapshot> rows_;
};

class DataEnvironment1 {
public:
    // Over the address book file in the folder that holds the main window's
    // book, whatever the working directory: the report shows the same book.
    explicit DataEnvironment1(const QString &bookFolder);
    explicit DataEnvironment1(ReportConnection connection) : AppointmentConnection(std::move(connection)) {}

    // Runs the command when rsCommand1 is closed and gives its rows; the
    // open snapshot otherwise. Throws store::StoreError.
    std::shared_ptr<const store::ContactSnapshot> Command1();

    const ReportConnection AppointmentConnection;
    ReportRecordset rsCommand1;
};

} // namespace report
