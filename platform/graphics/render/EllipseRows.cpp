#include "graphics/render/EllipseRows.h"

#include <algorithm>
#include <cmath>

std::int64_t EllipseRowStart(std::int64_t Width, std::int64_t Height, std::int64_t Row) {
    if (Row == (Height - 1) / 2 || Row == Height / 2)
        return 0;
    // The row centre's distance from the middle, in units of the vertical radius; below 1 in magnitude
    // for every row of the box, and computed from exact integers so that mirrored rows agree bit for bit.
    const double Offset = static_cast<double>(2 * Row + 1 - Height) / static_cast<double>(Height);
    const double HalfWidth = 0.5 * static_cast<double>(Width) * std::sqrt((1.0 - Offset) * (1.0 + Offset));
    const double FirstInside = std::ceil(0.5 * static_cast<double>(Width) - HalfWidth - 0.5);
    const std::int64_t CentralStart = (Width - 1) / 2;
    return std::clamp(static_cast<std::int64_t>(FirstInside), std::int64_t{0}, CentralStart);
}
