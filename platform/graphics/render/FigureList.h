#pragma once

#include "graphics/Rect.h"

#include <QRgb>

#include <cstdint>
#include <vector>

enum class FigureKind : std::uint8_t { Fill, Rectangle, Ellipse };

// One figure of a paint as the canvas records it, to be written once the paint's last figure is known.
struct RecordedFigure {
    // The figure's box, sides in order and not empty: columns Left up to but not including Right, rows
    // Top up to but not including Bottom.
    std::int32_t Left;
    std::int32_t Top;
    std::int32_t Right;
    std::int32_t Bottom;
    // The colours of its inside and of its outline; a fill has no outline and gives its brush as both.
    QRgb Brush;
    QRgb Pen;
    FigureKind Kind;

    TRect Box() const { return {Left, Top, Right, Bottom}; }

    friend bool operator==(const RecordedFigure&, const RecordedFigure&) = default;
};
static_assert(sizeof(RecordedFigure) <= 32, "a paint may record millions of figures");

using FigureList = std::vector<RecordedFigure>;

// Whether the figure reaches into Clip, which is not empty. A figure's box never is, so four comparisons
// tell, made all at once: a release tests every figure of the record against its small box, and most
// miss it.
inline bool Reaches(const RecordedFigure& Figure, const TRect& Clip) {
    return (Figure.Left < Clip.Right) & (Clip.Left < Figure.Right) & (Figure.Top < Clip.Bottom) &
           (Clip.Top < Figure.Bottom);
}

// Whether the figure hides what lies under it: only then may it be written without blending, or be
// passed over where a newer one hides it.
inline bool IsOpaque(const RecordedFigure& Figure) {
    return qAlpha(Figure.Brush) == 255 && qAlpha(Figure.Pen) == 255;
}

// Whether Figure alone paints every pixel of Clip.
inline bool CoversOpaquely(const RecordedFigure& Figure, const TRect& Clip) {
    return Figure.Kind == FigureKind::Fill && IsOpaque(Figure) && Contains(Figure.Box(), Clip);
}
