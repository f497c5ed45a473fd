#include "Picture.h"
#include "ShapeKind.h"
#include "WindowFacts.h"
#include "uEllipse.h"
#include "uRectangle.h"

#include <gtest/gtest.h>

#include <QColor>

#include <climits>
#include <string>

namespace {

struct Corners {
    TPoint Start;
    TPoint End;
};

const Corners CornerCases[] = {
    {{3, 4}, {3, 4}},                                 // corners coincide
    {{2, 3}, {9, 7}},                                 // top left to bottom right
    {{9, 7}, {2, 3}},                                 // bottom right to top left
    {{9, 3}, {2, 7}},                                 // top right to bottom left
    {{-5, -8}, {4000, 3000}},                         // outside the drawing area on both sides
    {{INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}}, // the limits, crossed
};

const struct {
    const char* Name;
    TShapeClass Class;
} Kinds[] = {{"TEllipse", ClassOf<TEllipse>}, {"TRectangle", ClassOf<TRectangle>}};

TEST(Shape, EveryKindStoresItsCornersExactlyAsGiven) {
    for (const auto& Kind : Kinds)
        for (const Corners& Case : CornerCases) {
            const auto Shape = Kind.Class.Create(clBlue, Case.Start, Case.End);
            EXPECT_EQ(KindOf(*Shape), Kind.Name);
            EXPECT_EQ(Shape->GetStartPoint(), Case.Start)
                << Kind.Name << " start " << Case.Start.X << "," << Case.Start.Y;
            EXPECT_EQ(Shape->GetEndPoint(), Case.End)
                << Kind.Name << " end " << Case.End.X << "," << Case.End.Y;
        }
}

// The box that a picture's non-white pixels span, as [left, top, right, bottom).
TRect DrawnBox(const QImage& Image) {
    TRect Box{Image.width(), Image.height(), 0, 0};
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if ((Image.pixel(X, Y) & 0xFFFFFF) != 0xFFFFFF) {
                Box.Left = std::min(Box.Left, X);
                Box.Top = std::min(Box.Top, Y);
                Box.Right = std::max(Box.Right, X + 1);
                Box.Bottom = std::max(Box.Bottom, Y + 1);
            }
    return Box;
}

// Each kind paints within exactly the box between its corners, in either drag direction, outlined with
// the canvas's pen and filled with the shape's colour; afterwards the brush holds that colour and the
// pen is as it was.
TEST(Shape, DrawFillsTheBoxBetweenItsCornersWithItsColour) {
    const struct {
        TColor Colour;
        QRgb Rgb;
    } Colours[] = {{clRed, WindowFacts::Red},
                   {clGreen, WindowFacts::Green},
                   {clBlue, WindowFacts::Blue},
                   {clBlack, WindowFacts::Black}};
    const Corners Boxes[] = {{{2, 3}, {11, 9}}, {{11, 9}, {2, 3}}, {{11, 3}, {2, 9}}, {{2, 9}, {11, 3}}};
    for (const auto& Kind : Kinds)
        for (const auto& Colour : Colours)
            for (const Corners& Box : Boxes) {
                const auto Shape = Kind.Class.Create(Colour.Colour, Box.Start, Box.End);
                TColor BrushAfter{};
                TColor PenAfter{};
                const QImage Image = PaintImage(14, 12, [&](TCanvas& Canvas) {
                    Canvas.Pen.Color = TColor{0x808080};
                    Shape->Draw(Canvas);
                    BrushAfter = Canvas.Brush.Color;
                    PenAfter = Canvas.Pen.Color;
                });
                const std::string Where = std::string(Kind.Name) + " from " + std::to_string(Box.Start.X) +
                                          "," + std::to_string(Box.Start.Y) + Picture(Image);
                EXPECT_EQ(DrawnBox(Image), (TRect{2, 3, 11, 9})) << Where;
                EXPECT_EQ(Image.pixel(6, 6) & 0xFFFFFF, Colour.Rgb) << Where;
                EXPECT_EQ(Image.pixel(6, 3) & 0xFFFFFF, 0x808080u) << Where;
                EXPECT_EQ(BrushAfter, Colour.Colour) << Where;
                EXPECT_EQ(PenAfter, TColor{0x808080}) << Where;
            }
}

// Each kind draws its own figure and no other, whichever way the canvas writes it: an ellipse leaves its
// box's corners white and touches the middle of each side; a rectangle outlines its corners.
TEST(Shape, EachKindDrawsItsOwnFigureAtEverySize) {
    const QSize Sizes[] = {{5, 5}, {9, 5}, {5, 9}, {16, 10}, {33, 20}, {64, 64}, {200, 7}};
    for (const auto& Kind : Kinds)
        for (const QSize Size : Sizes)
            for (const Rendering How : {Rendering::OldestFirst, Rendering::NewestFirst}) {
                const int W = Size.width(), H = Size.height();
                const auto Shape = Kind.Class.Create(clBlue, {1, 1}, {1 + W, 1 + H});
                const QImage Image = PaintImage(
                    W + 2, H + 2, TRect{0, 0, W + 2, H + 2}, [&](TCanvas& Canvas) { Shape->Draw(Canvas); },
                    1.0, How);
                const auto Pixel = [&](int X, int Y) { return PixelChar(Image.pixel(1 + X, 1 + Y)); };
                const std::string Where =
                    std::string(Kind.Name) + " " + std::to_string(W) + "x" + std::to_string(H) +
                    (How == Rendering::OldestFirst ? " drawn in turn" : " newest first") + Picture(Image);
                const bool Ellipse = std::string(Kind.Name) == "TEllipse";
                for (const QPoint Corner :
                     {QPoint(0, 0), QPoint(W - 1, 0), QPoint(0, H - 1), QPoint(W - 1, H - 1)})
                    EXPECT_EQ(Pixel(Corner.x(), Corner.y()), Ellipse ? '.' : '#') << Where;
                for (const QPoint Side :
                     {QPoint(W / 2, 0), QPoint(W / 2, H - 1), QPoint(0, H / 2), QPoint(W - 1, H / 2)})
                    EXPECT_EQ(Pixel(Side.x(), Side.y()), '#') << Where;
                EXPECT_EQ(Pixel(W / 2, H / 2), 'b') << Where;
            }
}

TEST(Shape, EqualCornersDrawNothing) {
    for (const auto& Kind : Kinds) {
        const auto Shape = Kind.Class.Create(clRed, {3, 4}, {3, 4});
        const QImage Image = PaintImage(6, 6, [&](TCanvas& Canvas) { Shape->Draw(Canvas); });
        EXPECT_EQ(DrawnBox(Image), (TRect{6, 6, 0, 0})) << Kind.Name << Picture(Image);
    }
}

} // namespace
