/*
 * Finds and opens the address book a command works on, and reports on the standard error why that
 * failed. Each command then only has to check for an empty path or a null connection and exit with
 * 1.
 */
#include "command_line/command_line.h"

#include "store/appointments_class.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace command_line {

namespace {

void cannotOpen(const QString &file, const char *why)
{
    std::fprintf(stderr, "The address book %s could not be opened: %s\n", qUtf8Printable(QDir::toNativeSeparators(file)),
                 why);
}

} // namespace

QString bookPath(const QString &given)
{
    if (!given.isEmpty())
        return given;
    // With no book given, the place store::bookPlace derives from the program's folder is
    // prepared; a StoreError there is reported with that place's file and gives an empty path.
    const store::BookPlace place = store::bookPlace(QCoreApplication::applicationDirPath());
    try {
        return place.prepare();
    } catch (const store::StoreError &e) {
        cannotOpen(place.file(), e.what());
        return {};
    }
}

std::unique_ptr<store::Connection> openBook(const QString &given)
{
    const QString file = bookPath(given);
    if (file.isEmpty())
        return nullptr;
    auto cn = std::make_unique<store::Connection>();
    try {
        store::openBook(*cn, file);
    } catch (const store::StoreError &e) {
        cannotOpen(file, e.what());
        return nullptr;
    }
    return cn;
}

} // namespace command_line
