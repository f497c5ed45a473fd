#pragma once

#include "Color.h"

#include <QColor>
#include <QPalette>

#include <optional>

// The role in the desktop's palette that Color names, or none for a plain colour.
// Throws std::invalid_argument for a value that names no colour.
std::optional<QPalette::ColorRole> DesktopRole(TColor Color);

// The colour to paint for Color now; the desktop's own colours come from the application's palette.
// Throws std::invalid_argument for a value that names no colour.
QColor ToQColor(TColor Color);
