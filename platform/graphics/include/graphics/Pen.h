#pragma once

#include "graphics/Color.h"

// What a canvas outlines figures with. The line is always solid and one pixel wide: nothing the program
// draws asks for another.
struct TPen {
    TColor Color{clBlack};
};
