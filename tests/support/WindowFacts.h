#pragma once

#include <cstdint>

// The program's window as its definition makes it and as the tests meet it: sizes and places in
// designed pixels, colours as 0xRRGGBB. One place, so that a test says what it means and a change to the
// window is made once.
namespace WindowFacts {

inline constexpr const char* Title = "Pellandor - Shapes";

// Where the window's frame stands; with no window manager, the window itself.
inline constexpr int DesignedLeft = 460;
inline constexpr int DesignedTop = 264;

// The client area: the bar along its top, and the drawing area below it.
inline constexpr int ClientWidth = 532;
inline constexpr int ClientHeight = 326;
inline constexpr int BarHeight = 33;
inline constexpr int AreaWidth = ClientWidth;
inline constexpr int AreaHeight = ClientHeight - BarHeight;

// The two lists on the bar, in the bar's pixels.
inline constexpr int KindListLeft = 120;
inline constexpr int ColourListLeft = 336;
inline constexpr int ListTop = 6;
inline constexpr int ListWidth = 145;
inline constexpr int ListHeight = 21;

// A shape's fill in each item of the colour list, its outline, and the drawing area where no shape is.
inline constexpr std::uint32_t Red = 0xFF0000;
inline constexpr std::uint32_t Green = 0x008000;
inline constexpr std::uint32_t Blue = 0x0000FF;
inline constexpr std::uint32_t Black = 0x000000;
inline constexpr std::uint32_t White = 0xFFFFFF;
inline constexpr std::uint32_t Fills[] = {Red, Green, Blue, Black};

} // namespace WindowFacts
