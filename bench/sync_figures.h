#pragma once
// Sync with a contacts (CardDAV) server: Zendrel's first download of an
// address book and its sync with nothing changed, beside vdirsyncer's first
// sync and re-sync of the same address book into a folder of vCard files,
// both against the same Radicale server on 127.0.0.1.

#include "bench/figures.h"

#include <QString>

#include <string>

namespace bench {

// Puts the contacts of the book at `book` on a Radicale server of their own
// (as cards written into its storage before it starts), lets the server
// read them once, then measures each figure `runs` times. Files go to `folder`.
void measureSync(const std::string &book, const QString &folder, int runs, Figures &figures);

} // namespace bench
