#pragma once

#include <cstdint>

// A position in client pixels: X to the right, Y downwards, from the top left corner; it may lie outside
// the control it refers to and may be negative.
struct TPoint {
    std::int32_t X{};
    std::int32_t Y{};

    friend constexpr bool operator==(TPoint, TPoint) = default;
};
