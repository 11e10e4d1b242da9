#pragma once

#include "gui/TColor.h"

// The brush of a canvas: always solid; only its colour can change.
struct TBrush {
    TColor Color = clWhite;
};
