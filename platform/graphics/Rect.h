#pragma once

#include <cstdint>

// A box of pixels: columns Left up to but not including Right, rows Top up to but not including Bottom.
// Nothing orders the sides: a record with Right < Left or Bottom < Top is stored as given.
struct TRect {
    std::int32_t Left{};
    std::int32_t Top{};
    std::int32_t Right{};
    std::int32_t Bottom{};

    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};
