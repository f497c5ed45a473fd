#pragma once

#include "graphics/Rect.h"

#include <QRgb>

#include <algorithm>
#include <cwchar>

#include <cstdint>
#include <optional>

class QPainter;

// The pixels of the image that a painter paints on, for writing runs of a figure straight into them.
// It serves only where the painter maps each pixel to a whole block of device pixels, as at ratios 1
// and 2. The painter must also clip to no more than one rectangle. Otherwise its rounding decides which
// device pixels an edge covers, and only the painter knows.
class ImageTarget {
public:
    // The painter's image, for runs within Clip, in the painter's pixels; or none where writing into it
    // would not give the very pixels that the painter's own fills give.
    static std::optional<ImageTarget> Of(QPainter& Painter, const TRect& Clip);

    // Columns Left up to but not including Right of Row, within the clip, all in Color, which is opaque.
    void Fill(std::int64_t Row, std::int64_t Left, std::int64_t Right, QRgb Color) const {
        if (FWithin)
            FillWithin(Row, Left, Right, Color);
        else
            FillCut(Row, Left, Right, Color);
    }

private:
    ImageTarget() = default;

    // The common case: the clip lies wholly within what may be written, so nothing is cut.
    void FillWithin(std::int64_t Row, std::int64_t Left, std::int64_t Right, QRgb Color) const {
        QRgb* const Line = reinterpret_cast<QRgb*>(FBits + (FOffsetY + FScale * Row) * FStride) + FOffsetX;
        if (FScale == 1) {
            FillLine(Line + Left, static_cast<std::size_t>(Right - Left), Color);
            return;
        }
        const auto Count = static_cast<std::size_t>(FScale * (Right - Left));
        for (std::int64_t Copy = 0; Copy < FScale; ++Copy)
            FillLine(reinterpret_cast<QRgb*>(reinterpret_cast<uchar*>(Line) + Copy * FStride) + FScale * Left,
                     Count, Color);
    }

    void FillCut(std::int64_t Row, std::int64_t Left, std::int64_t Right, QRgb Color) const {
        const std::int64_t From = std::max(FOffsetX + FScale * Left, FLeft);
        const std::int64_t To = std::min(FOffsetX + FScale * Right, FRight);
        if (From >= To)
            return;
        const std::int64_t Top = FOffsetY + FScale * Row;
        for (std::int64_t Y = std::max(Top, FTop); Y < std::min(Top + FScale, FBottom); ++Y)
            FillLine(reinterpret_cast<QRgb*>(FBits + Y * FStride) + From, static_cast<std::size_t>(To - From),
                     Color);
    }

    // An outline's runs are a pixel or two, where a call costs more than the writes; the C library's
    // fill of 32-bit units is vectorised whatever this file is compiled with.
    static void FillLine(QRgb* Pixels, std::size_t Count, QRgb Color) {
        if (Count <= 8) {
            for (std::size_t Index = 0; Index < Count; ++Index)
                Pixels[Index] = Color;
            return;
        }
        static_assert(sizeof(wchar_t) == sizeof(QRgb));
        std::wmemset(reinterpret_cast<wchar_t*>(Pixels), static_cast<wchar_t>(Color), Count);
    }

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
    bool FWithin{};
};
