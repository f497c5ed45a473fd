#pragma once

#include "graphics/Rect.h"

#include <array>
#include <cstddef>
#include <span>

// The boxes of a paint that may differ from what the screen shows, kept without allocating: a few apart,
// and once there are more, all of them merged into the one box that holds them. Only ever too large,
// never too small.
class Damage {
public:
    // Adds the part of Box that lies within Within; an empty part adds nothing.
    void Add(const TRect& Box, const TRect& Within);

    bool Empty() const { return FCount == 0; }
    std::span<const TRect> Boxes() const { return {FBoxes.data(), FCount}; }

private:
    static constexpr std::size_t Apart = 8;

    std::array<TRect, Apart> FBoxes{};
    std::size_t FCount{};
};
