#include "render/DirectPath.h"

#include "render/ImageTarget.h"

#include <QPainter>

#include <algorithm>

namespace {

// A half-open box in 64 bits: the corners may be anywhere in the 32-bit range, so a row's columns, plus
// or minus one, must not overflow.
struct Box {
    std::int64_t Left{};
    std::int64_t Top{};
    std::int64_t Right{};
    std::int64_t Bottom{};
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

    void Inside(const Box& B) { Add(B, FKeep.Inside); }
    void Outline(const Box& B) { Add(B, FKeep.Outline); }

    void Fill(QPainter& Painter, QRgb InsideColor, QRgb OutlineColor) const {
        Fill(Painter, FKeep.Inside, InsideColor);
        Fill(Painter, FKeep.Outline, OutlineColor);
    }

private:
    void Add(const Box& B, std::vector<QRect>& Rects) const {
        // A band's outline or brush is often empty: a fill has no outline, a rectangle's edge no brush.
        if (B.Left >= B.Right)
            return;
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

} // namespace

const QBrush& DirectPath::BrushFor(QRgb Colour) {
    for (const auto& [Known, Brush] : Brushes)
        if (Known == Colour)
            return Brush;
    Brushes.emplace_back(Colour, QBrush(QColor::fromRgba(Colour)));
    return Brushes.back().second;
}

void DrawDirect(QPainter& Painter, const ImageTarget* Image, const TRect& Clip, const DisplayItem& Item,
                DirectPath& Keep) {
    const TRect Visible = Intersection(Item.Box(), Clip);
    if (IsEmpty(Visible))
        return;
    // Bands ask for no stored row starts, so this storage is never filled.
    std::vector<std::int64_t> NoStarts;
    ItemRows Rows(Item, Visible.Top, Visible.Bottom, NoStarts);
    // A painter's fill costs far more than the rows it writes: an opaque figure is written row by row,
    // with nothing of Keep's, so that stripes of one clip may be drawn at once.
    if (Image != nullptr && qAlpha(Item.Inside) == 255 && qAlpha(Item.Outline) == 255) {
        const auto Write = [&](std::int64_t Left, std::int64_t Right, const ItemBand& Band, QRgb Colour) {
            Left = std::max<std::int64_t>(Left, Visible.Left);
            Right = std::min<std::int64_t>(Right, Visible.Right);
            if (Left < Right)
                for (std::int64_t Y = Band.Top; Y < Band.Bottom; ++Y)
                    Image->Fill(Y, Left, Right, Colour);
        };
        for (std::int64_t Y = Visible.Top; Y < Visible.Bottom;) {
            const ItemBand Band = Rows.BandAt(Y);
            Write(Band.Row.Start, Band.Row.InsideStart, Band, Item.Outline);
            Write(Band.Row.InsideStart, Band.Row.InsideEnd, Band, Item.Inside);
            Write(Band.Row.InsideEnd, Band.Row.End, Band, Item.Outline);
            Y = Band.Bottom;
        }
        return;
    }
    Figure Target(Clip, Keep);
    for (std::int64_t Y = Visible.Top; Y < Visible.Bottom;) {
        const ItemBand Band = Rows.BandAt(Y);
        const ItemRow& Row = Band.Row;
        Target.Outline({Row.Start, Band.Top, Row.InsideStart, Band.Bottom});
        Target.Inside({Row.InsideStart, Band.Top, Row.InsideEnd, Band.Bottom});
        Target.Outline({Row.InsideEnd, Band.Top, Row.End, Band.Bottom});
        Y = Band.Bottom;
    }
    Target.Fill(Painter, Item.Inside, Item.Outline);
}
