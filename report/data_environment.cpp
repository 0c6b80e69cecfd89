/*
 * Binds the report's connection to the book folder's database file, and reads a contact snapshot
 * only when rsCommand1 holds none, sharing it afterwards.
 */
#include "report/data_environment.h"

#include "store/appointments_class.h"

namespace report {

DataEnvironment1::DataEnvironment1(const QString &bookFolder)
    : AppointmentConnection(store::databaseFile(bookFolder))
{
}

std::shared_ptr<const store::ContactSnapshot> DataEnvironment1::Command1()
{
    if (!rsCommand1.rows_)
        rsCommand1.rows_ = std::make_shared<const store::ContactSnapshot>(AppointmentConnection.databasePath().toStdString());
    return rsCommand1.rows_;
}

} // namespace report
