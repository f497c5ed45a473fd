#pragma once

#include "graphics/Color.h"
#include "objects/Set.h"

#include <string>

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

using TFontStyles = TSet<TFontStyle>;

// A typeface as a control or canvas names it. A negative Height is the height of the characters in
// pixels; a positive one also counts the space the typeface leaves above them.
struct TFont {
    std::string Name;
    int Height{};
    TColor Color{clWindowText};
    TFontStyles Style;

    friend bool operator==(const TFont&, const TFont&) = default;
};
