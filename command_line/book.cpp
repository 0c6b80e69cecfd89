#include "command_line/command_line.h"

#include "store/appointments_class.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace command_line {

std::unique_ptr<store::Connection> openBook(const QString &path)
{
    const QString file = path.isEmpty() ? store::databaseFile(QCoreApplication::applicationDirPath()) : path;
    auto cn = std::make_unique<store::Connection>();
    try {
        store::openBook(*cn, file);
    } catch (const store::StoreError &e) {
        std::fprintf(stderr, "The address book %s could not be opened: %s\n", qUtf8Printable(QDir::toNativeSeparators(file)),
                     e.what());
        return nullptr;
    }
    return cn;
}

} // namespace command_line
