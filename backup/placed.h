#pragma once
// Puts a new control at its designed place in twips and hands it back, so a
// window's controls read as one table.

#include "look.h"

template <typename W>
W *placed(W *widget, int left, int top, int width, int height)
{
    ui::placeTwips(widget, left, top, width, height);
    return widget;
}
