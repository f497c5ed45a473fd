#include "Drawing.h"

#include "CanvasPainter.h"
#include "EllipseRows.h"

#include <QPainter>

#include <algorithm>
#include <random>

std::vector<Drag> MakeDrawing(int Count, int Width, int Height, std::uint32_t Seed) {
    std::mt19937 Random(Seed);
    const auto Between = [&](int Low, int High) {
        return std::uniform_int_distribution<int>(Low, High)(Random);
    };
    std::vector<Drag> Drawing;
    Drawing.reserve(static_cast<std::size_t>(Count));
    for (int Index = 0; Index < Count; ++Index) {
        const int W = Between(1, 200);
        const int H = Between(1, 200);
        const int Left = Between(-W / 2, Width - W / 2);
        const int Top = Between(-H / 2, Height - H / 2);
        TPoint Start{Left, Top};
        TPoint End{Left + W, Top + H};
        if (Between(0, 1) != 0)
            std::swap(Start.X, End.X);
        if (Between(0, 1) != 0)
            std::swap(Start.Y, End.Y);
        Drawing.push_back({Start, End, Between(0, 1), Between(0, 3)});
    }
    return Drawing;
}

void Draw(TMainFrm& Form, const std::vector<Drag>& Drawing) {
    for (const Drag& Shape : Drawing) {
        Form.ComboBox1->SetItemIndex(Shape.Kind);
        Form.ComboBox2->SetItemIndex(Shape.Colour);
        Form.PaintBoxMouseDown(*Form.PaintBox, TMouseButton::mbLeft, {}, Shape.Start.X, Shape.Start.Y);
        Form.PaintBoxMouseUp(*Form.PaintBox, TMouseButton::mbLeft, {}, Shape.End.X, Shape.End.Y);
    }
}

std::int64_t CoveredPixels(const std::vector<Drag>& Drawing, int Width, int Height) {
    std::int64_t Covered = 0;
    for (const Drag& Shape : Drawing) {
        const int Left = std::min(Shape.Start.X, Shape.End.X);
        const int Top = std::min(Shape.Start.Y, Shape.End.Y);
        const int W = std::abs(Shape.End.X - Shape.Start.X);
        const int H = std::abs(Shape.End.Y - Shape.Start.Y);
        for (int Row = std::max(0, -Top); Row < H && Top + Row < Height; ++Row) {
            const std::int64_t Start = Shape.Kind == 1 ? 0 : EllipseRowStart(W, H, Row);
            const std::int64_t From = std::max<std::int64_t>(Left + Start, 0);
            const std::int64_t To = std::min<std::int64_t>(Left + W - Start, Width);
            Covered += std::max<std::int64_t>(0, To - From);
        }
    }
    return Covered;
}

void PaintThroughTheWindow(TMainFrm& Form, QImage& Image, const TRect& Clip, Rendering How) {
    QPainter Painter(&Image);
    const CanvasPainter Lend(Form.PaintBox->Canvas, Painter, Clip, How);
    Form.PaintBoxPaint(*Form.PaintBox);
}
