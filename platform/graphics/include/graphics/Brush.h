#pragma once

#include "graphics/Color.h"

// What a canvas fills figures and rectangles with; the fill is always solid.
struct TBrush {
    TColor Color{clWhite};
};
