#pragma once

#include "Color.h"

#include <QColor>

// The colour to paint for Color; the desktop's own colours come from the application's palette.
// Throws std::invalid_argument for a value that names no colour.
QColor ToQColor(TColor Color);
