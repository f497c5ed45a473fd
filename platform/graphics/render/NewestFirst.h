#pragma once

#include "graphics/render/Coverage.h"
#include "graphics/render/FigureList.h"
#include "graphics/render/PixelRuns.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ImageTarget;
class Workers;
class QPainter;

// Writes a paint's figures as drawing them in turn, oldest first, would leave them, but each pixel
// once. From the newest figure back, each figure writes only what no newer one covers, and the older
// figures are skipped once the clip is covered. Its storage is kept from one paint to the next, up to
// KeptBytes. What a paint of an unusually large clip or drawing needs beyond that is given back after it.
class NewestFirst {
public:
    // Above what a whole paint of a 1920 × 1080 area with a few thousand figures holds, below what one of
    // a 3840 × 2160 area with ten thousand needs.
    static constexpr std::size_t KeptBytes = std::size_t{3} << 20;

    // Every item's colours must be opaque, or what lies under a newer figure would show through it.
    // Each pixel is written once, in its final colour. So where there is Image, the painter's image for
    // Clip, the runs go straight into it as they are found, in Count stripes of rows shared among
    // Threads. Otherwise they are gathered, in one stripe, for the painter's fills.
    void Write(QPainter& Painter, const ImageTarget* Image, const TRect& Clip, const FigureList& Figures,
               std::size_t Count, Workers& Threads);

    // The bytes its storage holds between paints.
    std::size_t HeldBytes() const;

private:
    // What the walk over one stripe of the clip's rows keeps.
    struct Stripe {
        Coverage Free;
        PixelRuns Runs;
        std::vector<std::int64_t> Starts;
    };

    static void WriteStripe(Stripe& Into, const ImageTarget* Image, const TRect& Clip,
                            const FigureList& Figures);

    std::vector<Stripe> FStripes;
};
