#pragma once
// The short help page that F1 shows over the main window: what each part of
// the window does, and its keys.

#include <QString>

QString helpPage();
