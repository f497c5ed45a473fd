#include "Canvas.h"

#include "CanvasPainter.h"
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

// One figure on the canvas: its rectangles of brush and of outline are gathered, cut to the clip (which
// also brings their coordinates into the range of Qt's integer rectangles), then all of the brush is
// filled and then all of the outline. The two never overlap, so the order is free, and each change of
// colour costs the painter a conversion.
class Figure {
public:
    explicit Figure(CanvasPainter& Session)
        : FSession(Session), FClip{Session.ClipRect().Left, Session.ClipRect().Top, Session.ClipRect().Right,
                                   Session.ClipRect().Bottom} {
        FSession.Inside.clear();
        FSession.Outline.clear();
    }

    bool Misses(const Box& B) const { return Intersection(B, FClip).Empty(); }
    const Box& Clip() const { return FClip; }

    void Inside(const Box& B) { Add(B, FSession.Inside); }
    void Outline(const Box& B) { Add(B, FSession.Outline); }

    void Fill(TColor InsideColor, TColor OutlineColor) const {
        Fill(FSession.Inside, InsideColor);
        Fill(FSession.Outline, OutlineColor);
    }

private:
    void Add(const Box& B, std::vector<QRect>& Rects) const {
        const Box Visible = Intersection(B, FClip);
        if (!Visible.Empty())
            Rects.emplace_back(static_cast<int>(Visible.Left), static_cast<int>(Visible.Top),
                               static_cast<int>(Visible.Width()), static_cast<int>(Visible.Height()));
    }

    void Fill(const std::vector<QRect>& Rects, TColor Color) const {
        if (Rects.empty())
            return;
        QPainter& Painter = FSession.Painter();
        Painter.setBrush(ToQColor(Color));
        Painter.drawRects(Rects.data(), static_cast<int>(Rects.size()));
    }

    CanvasPainter& FSession;
    Box FClip;
};

} // namespace

CanvasPainter& TCanvas::Session() const {
    if (FSession == nullptr)
        throw std::logic_error("the canvas is only drawn on while its control paints");
    return *FSession;
}

TRect TCanvas::ClipRect() const {
    return Session().ClipRect();
}

void TCanvas::FillRect(const TRect& Rect) {
    Figure Target(Session());
    Target.Inside({Rect.Left, Rect.Top, Rect.Right, Rect.Bottom});
    Target.Fill(Brush.Color, Brush.Color);
}

void TCanvas::Rectangle(const TRect& Rect) {
    Figure Target(Session());
    const Box B = Spanned(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    if (B.Empty() || Target.Misses(B))
        return;
    if (B.Width() <= 2 || B.Height() <= 2) {
        Target.Outline(B);
    } else {
        Target.Outline({B.Left, B.Top, B.Right, B.Top + 1});
        Target.Outline({B.Left, B.Bottom - 1, B.Right, B.Bottom});
        Target.Outline({B.Left, B.Top + 1, B.Left + 1, B.Bottom - 1});
        Target.Outline({B.Right - 1, B.Top + 1, B.Right, B.Bottom - 1});
        Target.Inside({B.Left + 1, B.Top + 1, B.Right - 1, B.Bottom - 1});
    }
    Target.Fill(Brush.Color, Pen.Color);
}

void TCanvas::Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
    Figure Target(Session());
    const Box B = Spanned(X1, Y1, X2, Y2);
    if (B.Empty() || Target.Misses(B))
        return;

    const std::int64_t Width = B.Width();
    const std::int64_t Height = B.Height();
    // Rows outside the box cover nothing: a start of Width leaves [Width, 0) empty.
    const auto RowStart = [&](std::int64_t Row) {
        return Row < 0 || Row >= Height ? Width : EllipseRowStart(Width, Height, Row);
    };

    // Rows that share their start and their inside make one band, which saves most of the rectangles
    // along the ellipse's flanks.
    struct Band {
        std::int64_t Top;
        std::int64_t Bottom;
        std::int64_t Start;       // first column of the figure
        std::int64_t InsideStart; // first column of the brush, or Width - Start when all is outline
    };
    const auto Add = [&](const Band& Rows) {
        const std::int64_t InsideEnd = std::max(Width - Rows.InsideStart, Rows.InsideStart);
        Target.Inside({B.Left + Rows.InsideStart, Rows.Top, B.Left + Width - Rows.InsideStart, Rows.Bottom});
        Target.Outline({B.Left + Rows.Start, Rows.Top, B.Left + Rows.InsideStart, Rows.Bottom});
        Target.Outline({B.Left + InsideEnd, Rows.Top, B.Left + Width - Rows.Start, Rows.Bottom});
    };

    const Box Visible = Intersection(B, Target.Clip());
    std::int64_t Row = Visible.Top - B.Top;
    std::int64_t Above = RowStart(Row - 1);
    std::int64_t Here = RowStart(Row);
    Band Pending{Visible.Top, Visible.Top, Here, Here};
    for (std::int64_t Y = Visible.Top; Y < Visible.Bottom; ++Y, ++Row) {
        const std::int64_t Below = RowStart(Row + 1);
        // A pixel is outline when one of its four neighbours lies outside the figure; since every row is
        // one centred run, that leaves one centred run of brush between two runs of outline.
        const std::int64_t InsideStart = std::min(std::max({Here + 1, Above, Below}), Width - Here);
        if (Here != Pending.Start || InsideStart != Pending.InsideStart) {
            Add(Pending);
            Pending = {Y, Y, Here, InsideStart};
        }
        Pending.Bottom = Y + 1;
        Above = Here;
        Here = Below;
    }
    Add(Pending);
    Target.Fill(Brush.Color, Pen.Color);
}
