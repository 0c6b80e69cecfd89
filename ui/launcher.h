#pragma once
// Opens web addresses in the desktop's browser, through one replaceable
// function so a test can see what was launched.

#include <QUrl>

#include <functional>

namespace ui {
void launch(const QUrl &address);
// nullptr restores the desktop's browser.
void setLauncher(std::function<void(const QUrl &)> launcher);
}
