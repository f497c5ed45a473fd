#pragma once

#include "graphics/Color.h"

#include <QColor>
#include <QPalette>
#include <QRgb>

#include <cstdint>
#include <optional>

// The role in the desktop's palette that Color names, or none for a plain colour.
// Throws std::invalid_argument for a value that names no colour.
std::optional<QPalette::ColorRole> DesktopRole(TColor Color);

// The colour to paint for Color now; the desktop's own colours come from the application's palette.
// Throws std::invalid_argument for a value that names no colour.
QColor ToQColor(TColor Color);

// A plain colour's value, red in its low byte, as Qt's pixel value.
inline QRgb PlainRgb(std::uint32_t Value) {
    return qRgb(static_cast<int>(Value & 0xFF), static_cast<int>((Value >> 8) & 0xFF),
                static_cast<int>((Value >> 16) & 0xFF));
}

// As ToQColor, as a pixel value; inline, since a canvas asks it for every figure it draws, and a plain
// colour needs no look-up.
inline QRgb ToRgb(TColor Color) {
    const auto Value = static_cast<std::uint32_t>(Color);
    return (Value & 0xFF000000) == 0 ? PlainRgb(Value) : ToQColor(Color).rgba();
}
