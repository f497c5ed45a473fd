#include "render/DirectPath.h"

#include "render/EllipseRows.h"

#include <QPainter>

#include <algorithm>

namespace {

// A half-open box in 64 bits: the corners may be anywhere in the 32-bit range, so a box's width can
// exceed 2^31 and its edges, plus or minus one, must not overflow.
struct Box {
    std::int64_t Left{};
    std::int64_t Top{};
    std::int64_t Right{};
    std::int64_t Bottom{};

    std::int64_t Width() const { return Right - Left; }
    std::int64_t Height() const { return Bottom - Top; }
};

// A piece of a figure lies within the figure's box, so its sides fit the rectangle type; only its
// width and height, and the arithmetic that finds it, need the 64 bits.
TRect RectOf(const Box& Piece) {
    return {static_cast<std::int32_t>(Piece.Left), static_cast<std::int32_t>(Piece.Top),
            static_cast<std::int32_t>(Piece.Right), static_cast<std::int32_t>(Piece.Bottom)};
}

// One figure's rectangles of brush and of outline, gathered and cut to the clip (which also brings
// their coordinates into the range of Qt's integer rectangles), then all of the brush is filled and then
// all of the outline. The two never overlap, so the order is free, and each change of colour costs the
// painter a conversion.
class Figure {
public:
    Figure(const TRect& Clip, DirectPath& Keep) : FClip(Clip), FKeep(Keep) {
        FKeep.Inside.clear();
        FKeep.Outline.clear();
    }

    const TRect& Clip() const { return FClip; }

    void Inside(const Box& B) { Add(B, FKeep.Inside); }
    void Outline(const Box& B) { Add(B, FKeep.Outline); }

    void Fill(QPainter& Painter, QRgb InsideColor, QRgb OutlineColor) const {
        Fill(Painter, FKeep.Inside, InsideColor);
        Fill(Painter, FKeep.Outline, OutlineColor);
    }

private:
    void Add(const Box& B, std::vector<QRect>& Rects) const {
        const TRect Visible = Intersection(RectOf(B), FClip);
        if (!IsEmpty(Visible))
            Rects.emplace_back(Visible.Left, Visible.Top, Visible.Right - Visible.Left,
                               Visible.Bottom - Visible.Top);
    }

    void Fill(QPainter& Painter, const std::vector<QRect>& Rects, QRgb Color) const {
        if (Rects.empty())
            return;
        Painter.setBrush(FKeep.BrushFor(Color));
        Painter.drawRects(Rects.data(), static_cast<int>(Rects.size()));
    }

    TRect FClip;
    DirectPath& FKeep;
};

void AddRectangle(Figure& Target, const Box& B) {
    if (B.Width() <= 2 || B.Height() <= 2) {
        Target.Outline(B);
        return;
    }
    Target.Outline({B.Left, B.Top, B.Right, B.Top + 1});
    Target.Outline({B.Left, B.Bottom - 1, B.Right, B.Bottom});
    Target.Outline({B.Left, B.Top + 1, B.Left + 1, B.Bottom - 1});
    Target.Outline({B.Right - 1, B.Top + 1, B.Right, B.Bottom - 1});
    Target.Inside({B.Left + 1, B.Top + 1, B.Right - 1, B.Bottom - 1});
}

void AddEllipse(Figure& Target, const Box& B) {
    const std::int64_t Width = B.Width();
    const std::int64_t Height = B.Height();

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

    const TRect Visible = Intersection(RectOf(B), Target.Clip());
    std::int64_t Row = Visible.Top - B.Top;
    std::int64_t Above = EllipseRowStartAnywhere(Width, Height, Row - 1);
    std::int64_t Here = EllipseRowStartAnywhere(Width, Height, Row);
    Band Pending{Visible.Top, Visible.Top, Here, Here};
    for (std::int64_t Y = Visible.Top; Y < Visible.Bottom; ++Y, ++Row) {
        const std::int64_t Below = EllipseRowStartAnywhere(Width, Height, Row + 1);
        const std::int64_t InsideStart = EllipseInsideStart(Width, Here, Above, Below);
        if (Here != Pending.Start || InsideStart != Pending.InsideStart) {
            Add(Pending);
            Pending = {Y, Y, Here, InsideStart};
        }
        Pending.Bottom = Y + 1;
        Above = Here;
        Here = Below;
    }
    Add(Pending);
}

} // namespace

const QBrush& DirectPath::BrushFor(QRgb Colour) {
    for (const auto& [Known, Brush] : Brushes)
        if (Known == Colour)
            return Brush;
    Brushes.emplace_back(Colour, QBrush(QColor::fromRgba(Colour)));
    return Brushes.back().second;
}

void DrawDirect(QPainter& Painter, const TRect& Clip, const DisplayItem& Item, DirectPath& Keep) {
    Figure Target(Clip, Keep);
    const Box B{Item.Left, Item.Top, Item.Right, Item.Bottom};
    switch (Item.Shape) {
    case DisplayItem::Kind::Fill:
        Target.Inside(B);
        break;
    case DisplayItem::Kind::Rectangle:
        AddRectangle(Target, B);
        break;
    case DisplayItem::Kind::Ellipse:
        AddEllipse(Target, B);
        break;
    }
    Target.Fill(Painter, Item.Inside, Item.Outline);
}
