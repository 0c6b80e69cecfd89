/*
 * Sends each launched address to the function set by setLauncher when one is held in its static
 * slot, otherwise to the desktop's default handler.
 */
#include "ui/launcher.h"

#include <QDesktopServices>

namespace ui {
namespace {
std::function<void(const QUrl &)> &replacement()
{
    static std::function<void(const QUrl &)> instance;
    return instance;
}
} // namespace

void launch(const QUrl &address)
{
    if (replacement())
        replacement()(address);
    else
        QDesktopServices::openUrl(address);
}

void setLauncher(std::function<void(const QUrl &)> launcher) { replacement() = std::move(launcher); }

} // namespace ui
