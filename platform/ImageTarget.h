#pragma once

#include <QRect>
#include <QRgb>

#include <cstdint>
#include <optional>

class QPainter;

// The pixels of the image that a painter paints on, for writing runs of a figure straight into them.
// Only where the painter maps each pixel to a whole block of device pixels, as it does at ratios 1 and
// 2, and clips to no more than one rectangle: otherwise its rounding decides which device pixels an
// edge covers, and only the painter knows.
class ImageTarget {
public:
    // The painter's image, or none where writing into it would not give the very pixels that the
    // painter's own fills give.
    static std::optional<ImageTarget> Of(QPainter& Painter);

    // Columns Left up to but not including Right of Row, in the painter's pixels, all in Colour, which
    // is opaque.
    void Fill(std::int64_t Row, std::int64_t Left, std::int64_t Right, QRgb Colour) const;

private:
    ImageTarget() = default;

    uchar* FBits{};
    qsizetype FStride{};
    std::int64_t FScale{};
    std::int64_t FOffsetX{};
    std::int64_t FOffsetY{};
    // Device pixels that may be written: the image, within the painter's clip.
    std::int64_t FLeft{};
    std::int64_t FTop{};
    std::int64_t FRight{};
    std::int64_t FBottom{};
};
