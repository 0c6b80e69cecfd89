#pragma once
// The search box's figures over a started window, beside SQLite's own
// `like` over the same columns.

#include "bench/figures.h"

#include <QString>

#include <string>

class frm_appointment;

namespace bench {

void measureSearch(frm_appointment &w, Figures &figures);

// The same contacts twice, typed (no kept cards) and each read from a vCard
// that holds more than the fields (a second e-mail address, an older phone,
// a second address, an organisation, a note): the searched text's making and
// the first keystroke, in a window over a copy of each in `folder`. Makes
// the book with cards from the book at `pristine`, beside it.
void measureSearchOfCards(const std::string &pristine, const QString &folder, int runs, Figures &figures);

} // namespace bench
