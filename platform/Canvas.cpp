#include "Canvas.h"

#include "ColorToQt.h"
#include "EllipseRows.h"

#include <QPainter>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// A half-open box in 64 bits: the corners may be anywhere in the 32-bit range, so a box's width can
// exceed 2^31 and its edges, plus or minus one, must not overflow.
struct Box {
    std::int64_t Left{};
    std::int64_t Top{};
    std::int64_t Right{};
    std::int64_t Bottom{};

    bool Empty() const { return Left >= Right || Top >= Bottom; }
    std::int64_t Width() const { return Right - Left; }
    std::int64_t Height() const { return Bottom - Top; }
};

Box Spanned(std::int64_t X1, std::int64_t Y1, std::int64_t X2, std::int64_t Y2) {
    return {std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
}

Box Intersection(const Box& A, const Box& B) {
    return {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
            std::min(A.Bottom, B.Bottom)};
}

// The painter with its clip: every fill is cut to the clip first, which also brings its coordinates into
// the range that Qt's integer rectangles hold.
class Surface {
public:
    Surface(QPainter& Painter, const TRect& Clip)
        : FPainter(Painter), FClip{Clip.Left, Clip.Top, Clip.Right, Clip.Bottom} {}

    bool Misses(const Box& B) const { return Intersection(B, FClip).Empty(); }
    const Box& Clip() const { return FClip; }

    void Fill(const Box& B, const QBrush& Color) const {
        const Box Visible = Intersection(B, FClip);
        if (!Visible.Empty())
            FPainter.fillRect(QRect(static_cast<int>(Visible.Left), static_cast<int>(Visible.Top),
                                    static_cast<int>(Visible.Width()), static_cast<int>(Visible.Height())),
                              Color);
    }

private:
    QPainter& FPainter;
    Box FClip;
};

} // namespace

QPainter& TCanvas::Painter() const {
    if (FPainter == nullptr)
        throw std::logic_error("the canvas is only drawn on while its control paints");
    return *FPainter;
}

TRect TCanvas::ClipRect() const {
    Painter();
    return FClipRect;
}

void TCanvas::FillRect(const TRect& Rect) {
    const Surface Target(Painter(), FClipRect);
    Target.Fill({Rect.Left, Rect.Top, Rect.Right, Rect.Bottom}, QBrush(ToQColor(Brush.Color)));
}

void TCanvas::Rectangle(const TRect& Rect) {
    const Surface Target(Painter(), FClipRect);
    const QBrush Outline(ToQColor(Pen.Color));
    const QBrush Inside(ToQColor(Brush.Color));
    const Box B = Spanned(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    if (B.Empty() || Target.Misses(B))
        return;
    if (B.Width() <= 2 || B.Height() <= 2) {
        Target.Fill(B, Outline);
        return;
    }
    Target.Fill({B.Left, B.Top, B.Right, B.Top + 1}, Outline);
    Target.Fill({B.Left, B.Bottom - 1, B.Right, B.Bottom}, Outline);
    Target.Fill({B.Left, B.Top + 1, B.Left + 1, B.Bottom - 1}, Outline);
    Target.Fill({B.Right - 1, B.Top + 1, B.Right, B.Bottom - 1}, Outline);
    Target.Fill({B.Left + 1, B.Top + 1, B.Right - 1, B.Bottom - 1}, Inside);
}

void TCanvas::Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
    const Surface Target(Painter(), FClipRect);
    const QBrush Outline(ToQColor(Pen.Color));
    const QBrush Inside(ToQColor(Brush.Color));
    const Box B = Spanned(X1, Y1, X2, Y2);
    if (B.Empty() || Target.Misses(B))
        return;

    const std::int64_t Width = B.Width();
    const std::int64_t Height = B.Height();
    // Rows outside the box cover nothing: a start of Width leaves [Width, 0) empty.
    const auto RowStart = [&](std::int64_t Row) {
        return Row < 0 || Row >= Height ? Width : EllipseRowStart(Width, Height, Row);
    };

    // Rows that share their start and their inside are filled as one band, which saves most of the
    // fills along the ellipse's flanks.
    struct Band {
        std::int64_t Top;
        std::int64_t Bottom;
        std::int64_t Start;       // first column of the figure
        std::int64_t InsideStart; // first column of the brush, or Width - Start when all is outline
    };
    std::vector<Band> Bands;
    const Box Visible = Intersection(B, Target.Clip());
    std::int64_t Row = Visible.Top - B.Top;
    std::int64_t Above = RowStart(Row - 1);
    std::int64_t Here = RowStart(Row);
    for (std::int64_t Y = Visible.Top; Y < Visible.Bottom; ++Y, ++Row) {
        const std::int64_t Below = RowStart(Row + 1);
        // A pixel is outline when one of its four neighbours lies outside the figure; since every row is
        // one centred run, that leaves one centred run of brush between two runs of outline.
        const std::int64_t InsideStart = std::min(std::max({Here + 1, Above, Below}), Width - Here);
        if (Bands.empty() || Here != Bands.back().Start || InsideStart != Bands.back().InsideStart)
            Bands.push_back({Y, Y + 1, Here, InsideStart});
        else
            Bands.back().Bottom = Y + 1;
        Above = Here;
        Here = Below;
    }

    // All of the brush, then all of the outline: they never overlap, and each change of colour costs
    // the painter a conversion.
    for (const Band& Rows : Bands)
        Target.Fill({B.Left + Rows.InsideStart, Rows.Top, B.Left + Width - Rows.InsideStart, Rows.Bottom},
                    Inside);
    for (const Band& Rows : Bands) {
        const std::int64_t InsideEnd = std::max(Width - Rows.InsideStart, Rows.InsideStart);
        Target.Fill({B.Left + Rows.Start, Rows.Top, B.Left + Rows.InsideStart, Rows.Bottom}, Outline);
        Target.Fill({B.Left + InsideEnd, Rows.Top, B.Left + Width - Rows.Start, Rows.Bottom}, Outline);
    }
}
