#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// A pixel as a failure message shows it: 0xRRGGBB, or 0xAARRGGBB where it has alpha.
inline std::string Hex(std::uint32_t Pixel) {
    char Text[16];
    std::snprintf(Text, sizeof Text, "0x%06x", static_cast<unsigned>(Pixel));
    return Text;
}
