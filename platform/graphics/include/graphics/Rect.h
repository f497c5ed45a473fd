#pragma once

#include <algorithm>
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

// Whether Box holds no pixel: a record whose sides are not in order holds none.
constexpr bool IsEmpty(const TRect& Box) {
    return Box.Left >= Box.Right || Box.Top >= Box.Bottom;
}

// Whether A and B share a pixel: Intersection's test, for where only the answer is wanted.
constexpr bool Overlap(const TRect& A, const TRect& B) {
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom && A.Left < A.Right &&
           A.Top < A.Bottom && B.Left < B.Right && B.Top < B.Bottom;
}

// The pixels that A and B both hold, sides in order; empty where they share none. The one cut of a
// figure or a region to a clip.
constexpr TRect Intersection(const TRect& A, const TRect& B) {
    return {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
            std::min(A.Bottom, B.Bottom)};
}

// The smallest box whose sides enclose both A's and B's.
constexpr TRect Union(const TRect& A, const TRect& B) {
    return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
            std::max(A.Bottom, B.Bottom)};
}

// Whether Outer's sides enclose Inner's, so that Outer holds every pixel Inner does.
constexpr bool Contains(const TRect& Outer, const TRect& Inner) {
    return Outer.Left <= Inner.Left && Outer.Top <= Inner.Top && Inner.Right <= Outer.Right &&
           Inner.Bottom <= Outer.Bottom;
}

// How many pixels Box holds, in 64 bits, since a box may span the whole 32-bit range each way.
constexpr std::int64_t PixelCount(const TRect& Box) {
    return IsEmpty(Box) ? 0 : (std::int64_t{Box.Right} - Box.Left) * (std::int64_t{Box.Bottom} - Box.Top);
}
