#include "PixelRuns.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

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
        if (Row[Kept].Right == Row[Next].Left && Row[Kept].Colour == Row[Next].Colour)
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
    if (!WriteIntoImage(Painter))
        WriteThroughPainter(Painter);
}

// Only where the painter maps a pixel to a whole block of device pixels, as it does at ratios 1 and 2,
// and clips to no more than one rectangle: otherwise its rounding decides which device pixels a pixel's
// edge covers, and only it knows.
bool PixelRuns::WriteIntoImage(QPainter& Painter) {
    QPaintEngine* Engine = Painter.paintEngine();
    if (Engine == nullptr || Engine->type() != QPaintEngine::Raster || Painter.hasClipping() ||
        Painter.opacity() != 1.0 || Painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    QPaintDevice* Device = Engine->paintDevice();
    if (Device == nullptr || Device->devType() != QInternal::Image)
        return false;
    const auto& Image = *static_cast<const QImage*>(Device);
    if (Image.format() != QImage::Format_RGB32 && Image.format() != QImage::Format_ARGB32 &&
        Image.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QTransform Mapping = Painter.deviceTransform();
    const qreal Scale = Mapping.m11();
    if (Mapping.type() > QTransform::TxScale || Mapping.m22() != Scale || (Scale != 1.0 && Scale != 2.0) ||
        Mapping.dx() != std::floor(Mapping.dx()) || Mapping.dy() != std::floor(Mapping.dy()))
        return false;
    QRect Limit = Image.rect();
    const QRegion SystemClip = Engine->systemClip();
    if (!SystemClip.isEmpty()) {
        if (SystemClip.rectCount() != 1)
            return false;
        Limit &= SystemClip.boundingRect();
    }

    const auto Factor = static_cast<std::int64_t>(Scale);
    const auto OffsetX = static_cast<std::int64_t>(Mapping.dx());
    const auto OffsetY = static_cast<std::int64_t>(Mapping.dy());
    // The painter began on this image, so its pixels are already the painter's own and not shared:
    // writing through them cannot detach it.
    auto* const Bits = const_cast<uchar*>(Image.constBits());
    const qsizetype Stride = Image.bytesPerLine();
    const auto Rows = static_cast<std::size_t>(std::max(0, FClip.Bottom - FClip.Top));
    for (std::size_t Row = 0; Row < Rows; ++Row) {
        const std::int64_t Top = OffsetY + Factor * (FClip.Top + static_cast<std::int64_t>(Row));
        for (std::int64_t DeviceY = std::max<std::int64_t>(Top, Limit.top());
             DeviceY < std::min<std::int64_t>(Top + Factor, std::int64_t{Limit.bottom()} + 1); ++DeviceY) {
            auto* const Line = reinterpret_cast<QRgb*>(Bits + DeviceY * Stride);
            for (const Run& Columns : FRows[Row]) {
                const std::int64_t From =
                    std::max<std::int64_t>(OffsetX + Factor * Columns.Left, Limit.left());
                const std::int64_t To =
                    std::min<std::int64_t>(OffsetX + Factor * Columns.Right, std::int64_t{Limit.right()} + 1);
                if (From < To)
                    std::fill(Line + From, Line + To, Columns.Colour);
            }
        }
    }
    return true;
}

// Runs that repeat from row to row become one rectangle, and each colour one call: the painter's cost
// is mostly per call and per rectangle.
void PixelRuns::WriteThroughPainter(QPainter& Painter) {
    for (ColourRects& Colour : FRects)
        Colour.Rects.clear();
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
                const Band& Above = FOpen[Open++];
                if (Above.Columns.Right == Continued.Right && Above.Columns.Colour == Continued.Colour) {
                    FStillOpen.push_back(Above);
                } else {
                    Close(Above, Y);
                    FStillOpen.push_back({Continued, Y});
                }
            }
        }
        std::swap(FOpen, FStillOpen);
    }
    for (const Band& Open : FOpen)
        Close(Open, FClip.Bottom);
    FOpen.clear();

    for (const ColourRects& Colour : FRects)
        if (!Colour.Rects.empty()) {
            Painter.setBrush(QColor::fromRgba(Colour.Colour));
            Painter.drawRects(Colour.Rects.data(), static_cast<int>(Colour.Rects.size()));
        }
}

void PixelRuns::Close(const Band& Open, std::int32_t Bottom) {
    auto Found = std::find_if(FRects.begin(), FRects.end(),
                              [&](const ColourRects& C) { return C.Colour == Open.Columns.Colour; });
    if (Found == FRects.end()) {
        FRects.push_back({Open.Columns.Colour, {}});
        Found = FRects.end() - 1;
    }
    Found->Rects.emplace_back(Open.Columns.Left, Open.Top, Open.Columns.Right - Open.Columns.Left,
                              Bottom - Open.Top);
}
