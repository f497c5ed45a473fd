#include "graphics/render/OldestFirst.h"

#include "graphics/render/FigureRows.h"
#include "graphics/render/ImageTarget.h"
#include "graphics/render/RectToQt.h"
#include "graphics/render/Stripes.h"
#include "graphics/render/Workers.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>

namespace {

// A piece of a figure lies within the figure's box, so its sides fit the rectangle type; only the
// arithmetic that finds it needs 64 bits.
TRect PieceOf(std::int64_t Left, std::int64_t Top, std::int64_t Right, std::int64_t Bottom) {
    return {static_cast<std::int32_t>(Left), static_cast<std::int32_t>(Top), static_cast<std::int32_t>(Right),
            static_cast<std::int32_t>(Bottom)};
}

} // namespace

void OldestFirst::Write(QPainter& Painter, const ImageTarget* Image, const TRect& Clip,
                        const RecordedFigure& Figure) {
    const TRect Visible = Intersection(Figure.Box(), Clip);
    if (IsEmpty(Visible))
        return;
    // Bands ask for no stored row starts, so this storage is never filled.
    std::vector<std::int64_t> NoStarts;
    FigureRows Rows(Figure, Visible.Top, Visible.Bottom, NoStarts);
    // A painter's fill costs far more than the rows it writes.
    if (Image != nullptr && IsOpaque(Figure)) {
        const auto Put = [&](std::int64_t Left, std::int64_t Right, const FigureBand& Band, QRgb Color) {
            Left = std::max<std::int64_t>(Left, Visible.Left);
            Right = std::min<std::int64_t>(Right, Visible.Right);
            if (Left < Right)
                for (std::int64_t Y = Band.Top; Y < Band.Bottom; ++Y)
                    Image->Fill(Y, Left, Right, Color);
        };
        for (std::int64_t Y = Visible.Top; Y < Visible.Bottom;) {
            const FigureBand Band = Rows.BandAt(Y);
            Put(Band.Row.Start, Band.Row.InsideStart, Band, Figure.Pen);
            Put(Band.Row.InsideStart, Band.Row.InsideEnd, Band, Figure.Brush);
            Put(Band.Row.InsideEnd, Band.Row.End, Band, Figure.Pen);
            Y = Band.Bottom;
        }
        return;
    }
    FInside.clear();
    FOutline.clear();
    for (std::int64_t Y = Visible.Top; Y < Visible.Bottom;) {
        const FigureBand Band = Rows.BandAt(Y);
        const FigureRow& Row = Band.Row;
        Add(PieceOf(Row.Start, Band.Top, Row.InsideStart, Band.Bottom), Clip, FOutline);
        Add(PieceOf(Row.InsideStart, Band.Top, Row.InsideEnd, Band.Bottom), Clip, FInside);
        Add(PieceOf(Row.InsideEnd, Band.Top, Row.End, Band.Bottom), Clip, FOutline);
        Y = Band.Bottom;
    }
    // Each change of colour costs the painter a conversion.
    Fill(Painter, FInside, Figure.Brush);
    Fill(Painter, FOutline, Figure.Pen);
}

// Each stripe writes every figure for its own rows: the stripes' pixels are those of one pass over the
// whole clip.
void OldestFirst::WriteAll(QPainter& Painter, const ImageTarget* Image, const TRect& Clip,
                           const FigureList& Figures, std::size_t Count, Workers& Threads) {
    const auto WritePart = [&](const TRect& Part) {
        for (const RecordedFigure& Figure : Figures)
            if (Reaches(Figure, Part))
                Write(Painter, Image, Part, Figure);
    };
    if (Count == 1)
        WritePart(Clip);
    else
        Threads.Share(Count, [&](std::size_t Index) { WritePart(Stripes::Of(Clip, Index, Count)); });
}

// Cutting to the clip also brings the coordinates into the range of Qt's integer rectangles.
void OldestFirst::Add(const TRect& Piece, const TRect& Clip, std::vector<QRect>& Rects) {
    const TRect Visible = Intersection(Piece, Clip);
    if (!IsEmpty(Visible))
        Rects.push_back(ToQRect(Visible));
}

void OldestFirst::Fill(QPainter& Painter, const std::vector<QRect>& Rects, QRgb Color) {
    if (Rects.empty())
        return;
    Painter.setBrush(BrushFor(Color));
    Painter.drawRects(Rects.data(), static_cast<int>(Rects.size()));
}

const QBrush& OldestFirst::BrushFor(QRgb Color) {
    for (const auto& [Known, Brush] : FBrushes)
        if (Known == Color)
            return Brush;
    FBrushes.emplace_back(Color, QBrush(QColor::fromRgba(Color)));
    return FBrushes.back().second;
}
