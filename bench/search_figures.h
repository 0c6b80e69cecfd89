#pragma once
// The search box's figures over a started window, beside SQLite's own
// `like` over the same columns.

#include "bench/figures.h"

class frm_appointment;

namespace bench {

void measureSearch(frm_appointment &w, Figures &figures);

} // namespace bench
