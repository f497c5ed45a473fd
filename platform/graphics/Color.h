#pragma once

#include <cstdint>

// A colour: red in the low byte, then green, then blue, with the top byte 0. A value whose top byte is
// 0xFF names one of the desktop's own colours instead (its low byte says which), looked up each time it
// is drawn so that it follows the desktop's colour scheme.
enum class TColor : std::uint32_t {};

inline constexpr TColor clBlack{0x000000};
inline constexpr TColor clRed{0x0000FF};
inline constexpr TColor clGreen{0x008000};
inline constexpr TColor clBlue{0xFF0000};
inline constexpr TColor clWhite{0xFFFFFF};

// The desktop's colour for the faces of buttons and dialogs.
inline constexpr TColor clBtnFace{0xFF000000};
// The desktop's colour for text in windows.
inline constexpr TColor clWindowText{0xFF000001};
