#include "graphics/render/PixelRuns.h"

#include <QPainter>

#include <algorithm>

void PixelRuns::Reset(const TRect& Clip) {
    FClip = Clip;
    const auto Rows = static_cast<std::size_t>(std::max(0, Clip.Bottom - Clip.Top));
    if (FRows.size() < Rows)
        FRows.resize(Rows);
    for (std::size_t Row = 0; Row < Rows; ++Row)
        FRows[Row].clear();
}

void PixelRuns::Tidy(std::vector<Run>& Row) {
    if (Row.size() < 2)
        return;
    std::sort(Row.begin(), Row.end(), [](const Run& A, const Run& B) { return A.Left < B.Left; });
    std::size_t Kept = 0;
    for (std::size_t Next = 1; Next < Row.size(); ++Next) {
        if (Row[Kept].Right == Row[Next].Left && Row[Kept].Color == Row[Next].Color)
            Row[Kept].Right = Row[Next].Right;
        else
            Row[++Kept] = Row[Next];
    }
    Row.resize(Kept + 1);
}

void PixelRuns::WriteTo(QPainter& Painter) {
    const auto Rows = static_cast<std::size_t>(std::max(0, FClip.Bottom - FClip.Top));
    for (std::size_t Row = 0; Row < Rows; ++Row)
        Tidy(FRows[Row]);
    WriteThroughPainter(Painter);
}

// Runs that repeat from row to row become one rectangle, and each colour one call: the painter's cost
// is mostly per call and per rectangle.
void PixelRuns::WriteThroughPainter(QPainter& Painter) {
    for (ColorRects& Color : FRects)
        Color.Rects.clear();
    FOpen.clear();
    const auto Rows = static_cast<std::size_t>(std::max(0, FClip.Bottom - FClip.Top));
    for (std::size_t Row = 0; Row < Rows; ++Row) {
        const auto Y = static_cast<std::int32_t>(FClip.Top + static_cast<std::int64_t>(Row));
        const std::vector<Run>& Runs = FRows[Row];
        FStillOpen.clear();
        std::size_t Open = 0;
        std::size_t Next = 0;
        while (Open < FOpen.size() || Next < Runs.size()) {
            if (Next == Runs.size() || (Open < FOpen.size() && FOpen[Open].Columns.Left < Runs[Next].Left)) {
                Close(FOpen[Open++], Y);
            } else if (Open == FOpen.size() || Runs[Next].Left < FOpen[Open].Columns.Left) {
                FStillOpen.push_back({Runs[Next++], Y});
            } else {
                const Run& Continued = Runs[Next++];
                const OpenRect& Above = FOpen[Open++];
                if (Above.Columns.Right == Continued.Right && Above.Columns.Color == Continued.Color) {
                    FStillOpen.push_back(Above);
                } else {
                    Close(Above, Y);
                    FStillOpen.push_back({Continued, Y});
                }
            }
        }
        std::swap(FOpen, FStillOpen);
    }
    for (const OpenRect& Open : FOpen)
        Close(Open, FClip.Bottom);
    FOpen.clear();

    for (const ColorRects& Color : FRects)
        if (!Color.Rects.empty()) {
            Painter.setBrush(QColor::fromRgba(Color.Color));
            Painter.drawRects(Color.Rects.data(), static_cast<int>(Color.Rects.size()));
        }
}

void PixelRuns::Close(const OpenRect& Open, std::int32_t Bottom) {
    auto Found = std::find_if(FRects.begin(), FRects.end(),
                              [&](const ColorRects& C) { return C.Color == Open.Columns.Color; });
    if (Found == FRects.end()) {
        FRects.push_back({Open.Columns.Color, {}});
        Found = FRects.end() - 1;
    }
    Found->Rects.emplace_back(Open.Columns.Left, Open.Top, Open.Columns.Right - Open.Columns.Left,
                              Bottom - Open.Top);
}

std::size_t PixelRuns::HeldBytes() const {
    std::size_t Bytes = FRows.capacity() * sizeof(std::vector<Run>) +
                        (FOpen.capacity() + FStillOpen.capacity()) * sizeof(OpenRect) +
                        FRects.capacity() * sizeof(ColorRects);
    for (const std::vector<Run>& Row : FRows)
        Bytes += Row.capacity() * sizeof(Run);
    for (const ColorRects& Color : FRects)
        Bytes += Color.Rects.capacity() * sizeof(QRect);
    return Bytes;
}
