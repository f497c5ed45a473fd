#pragma once

#include "graphics/Rect.h"
#include "graphics/render/Workers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

class ImageTarget;

// A write of a large clip straight into an image is shared out among threads in stripes of the clip's
// rows. Each stripe is written on its own by a pass over every figure. The pixels are those of one pass
// over the whole clip, however many stripes and threads there are.
struct Stripes {
    // A clip of fewer than SharedPixels pixels is not worth the threads' hand-over, nor are figures of
    // fewer than SharedFigures pixels (Overdraw's, the background not counted). A background and a few
    // figures over a 1920 × 1080 area are written sooner on one thread.
    static constexpr std::int64_t SharedPixels = std::int64_t{1} << 19;
    static constexpr std::int64_t SharedFigures = std::int64_t{1} << 21;
    static constexpr std::size_t Most = 8;

    // How many stripes a write of Clip, with figures of Figures pixels in it, takes. Where both are large
    // and the write goes straight into Image, it takes one a processor that Threads may use, up to Most.
    // Otherwise it takes one, as a painter takes its fills on one thread.
    static std::size_t For(const ImageTarget* Image, const TRect& Clip, std::int64_t Figures,
                           Workers& Threads) {
        if (Image == nullptr || PixelCount(Clip) < SharedPixels || Figures < SharedFigures)
            return 1;
        return std::min(Most, Threads.Processors());
    }

    // Stripe Index of Count, top down.
    static TRect Of(const TRect& Clip, std::size_t Index, std::size_t Count) {
        const auto RowOf = [&](std::size_t Stripe) {
            return static_cast<std::int32_t>(Clip.Top + (std::int64_t{Clip.Bottom} - Clip.Top) *
                                                            static_cast<std::int64_t>(Stripe) /
                                                            static_cast<std::int64_t>(Count));
        };
        return {Clip.Left, RowOf(Index), Clip.Right, RowOf(Index + 1)};
    }
};
