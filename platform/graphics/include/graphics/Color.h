#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A colour: red in the low byte, then green, then blue, with the top byte 0. A value whose top byte is
// 0xFF names one of the desktop's own colours instead (its low byte says which), looked up each time it
// is drawn so that it follows the desktop's colour scheme.
enum class TColor : std::uint32_t {};

// The colours that have names. Each name is spelled here alone: it is both the constant's name in code
// and the name a window definition gives the colour by. The desktop's colour for the faces of buttons
// and dialogs is clBtnFace, and its colour for text in windows is clWindowText.
#define PELLANDOR_NAMED_COLORS(Named)                                                                        \
    Named(clBlack, 0x000000) Named(clRed, 0x0000FF) Named(clGreen, 0x008000) Named(clBlue, 0xFF0000)         \
        Named(clWhite, 0xFFFFFF) Named(clBtnFace, 0xFF000000) Named(clWindowText, 0xFF000001)

#define PELLANDOR_COLOR_CONSTANT(Name, Value) inline constexpr TColor Name{Value};
PELLANDOR_NAMED_COLORS(PELLANDOR_COLOR_CONSTANT)
#undef PELLANDOR_COLOR_CONSTANT

struct TColorName {
    std::string_view Name;
    TColor Color;
};

#define PELLANDOR_COLOR_NAME(Name, Value) TColorName{#Name, Name},
inline constexpr TColorName ColorNames[] = {PELLANDOR_NAMED_COLORS(PELLANDOR_COLOR_NAME)};
#undef PELLANDOR_COLOR_NAME

// The colour of that name, or none for a name no colour has.
constexpr std::optional<TColor> ColorNamed(std::string_view Name) {
    for (const TColorName& Entry : ColorNames)
        if (Entry.Name == Name)
            return Entry.Color;
    return std::nullopt;
}
