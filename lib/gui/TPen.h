#pragma once

#include "gui/TColor.h"

// The pen of a canvas: always one pixel wide, solid, copy mode; only its
// colour can change.
struct TPen {
    TColor Color = clBlack;
};
