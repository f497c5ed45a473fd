#include "graphics/Canvas.h"
#include "Picture.h"
#include "graphics/render/ColorToQt.h"

#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <sstream>

namespace {

constexpr std::int32_t Min = INT32_MIN;
constexpr std::int32_t Max = INT32_MAX;

void Prepare(TCanvas& Canvas) {
    Canvas.Pen.Color = clBlack;
    Canvas.Brush.Color = clRed;
}

// The four orders in which a drag can give the same two corners.
std::array<TRect, 4> Directions(const TRect& R) {
    return {TRect{R.Left, R.Top, R.Right, R.Bottom}, TRect{R.Right, R.Top, R.Left, R.Bottom},
            TRect{R.Left, R.Bottom, R.Right, R.Top}, TRect{R.Right, R.Bottom, R.Left, R.Top}};
}

struct FigureCase {
    const char* Name;
    TRect Corners;
    const char* Expected;
};

using Drawer = void (*)(TCanvas&, const TRect&);

void DrawRectangle(TCanvas& Canvas, const TRect& Corners) {
    Canvas.Rectangle(Corners);
}

void DrawEllipse(TCanvas& Canvas, const TRect& Corners) {
    Canvas.Ellipse(Corners.Left, Corners.Top, Corners.Right, Corners.Bottom);
}

// Draws each case's figure, red with a black outline, from all four drag directions on a W x H image,
// and compares what it shows with the case's picture.
template <std::size_t N> void ExpectPictures(const FigureCase (&Cases)[N], int W, int H, Drawer Draw) {
    for (const auto& Case : Cases)
        for (const TRect& Corners : Directions(Case.Corners)) {
            const QImage Image = PaintImage(W, H, [&](TCanvas& Canvas) {
                Prepare(Canvas);
                Draw(Canvas, Corners);
            });
            EXPECT_EQ(Picture(Image), Case.Expected)
                << Case.Name << " from (" << Corners.Left << ", " << Corners.Top << ") to (" << Corners.Right
                << ", " << Corners.Bottom << ")";
        }
}

TEST(CanvasRectangle, OutlinesTheOutermostPixelsAndFillsTheRestInEveryDragDirection) {
    const FigureCase Cases[] = {
        {"4x3", {1, 1, 5, 4}, "\n......\n.####.\n.#rr#.\n.####.\n......"},
        {"zero width", {2, 0, 2, 5}, "\n......\n......\n......\n......\n......"},
        {"zero height", {0, 3, 6, 3}, "\n......\n......\n......\n......\n......"},
        {"1x1", {2, 1, 3, 2}, "\n......\n..#...\n......\n......\n......"},
        {"2 wide is all outline", {1, 0, 3, 5}, "\n.##...\n.##...\n.##...\n.##...\n.##..."},
        {"2 high is all outline", {0, 2, 6, 4}, "\n......\n......\n######\n######\n......"},
        {"3x3", {3, 2, 6, 5}, "\n......\n......\n...###\n...#r#\n...###"},
        {"past every edge", {-2, -1, 9, 8}, "\nrrrrrr\nrrrrrr\nrrrrrr\nrrrrrr\nrrrrrr"},
    };
    ExpectPictures(Cases, 6, 5, DrawRectangle);
}

TEST(CanvasEllipse, SmallBoxesInEveryDragDirection) {
    const FigureCase Cases[] = {
        {"8x6", {0, 0, 8, 6}, "\n..####..\n.#rrrr#.\n#rrrrrr#\n#rrrrrr#\n.#rrrr#.\n..####.."},
        {"5x5", {1, 0, 6, 5}, "\n..###...\n.#rrr#..\n.#rrr#..\n.#rrr#..\n..###...\n........"},
        {"1x1", {3, 2, 4, 3}, "\n........\n........\n...#....\n........\n........\n........"},
        {"zero size", {3, 2, 3, 2}, "\n........\n........\n........\n........\n........\n........"},
        {"8x2 is all outline", {0, 1, 8, 3}, "\n........\n########\n########\n........\n........\n........"},
        {"8x3 reaches both ends",
         {0, 1, 8, 4},
         "\n........\n.######.\n#rrrrrr#\n.######.\n........\n........"},
    };
    ExpectPictures(Cases, 8, 6, DrawEllipse);
}

// Which of the figure's pixels a painted image shows, around a box placed at (Margin, Margin).
struct Figure {
    const QImage& Image;

    char At(int X, int Y) const {
        if (X < 0 || Y < 0 || X >= Image.width() || Y >= Image.height())
            return '.';
        return PixelChar(Image.pixel(X, Y));
    }
    bool In(int X, int Y) const { return At(X, Y) != '.'; }
};

// How far a point lies from the centre of the ellipse inscribed in a W x H box at the origin, in radii.
double Radius(double X, double Y, int W, int H) {
    const double Dx = (X - W / 2.0) / (W / 2.0);
    const double Dy = (Y - H / 2.0) / (H / 2.0);
    return std::sqrt(Dx * Dx + Dy * Dy);
}

// Every box from 0 x 0 to 64 x 64. The ellipse stays inside the box, reaches all four of its sides and
// is symmetric about both axes. It has a closed outline one pixel thick around its fill. And it is an
// ellipse: a pixel wholly inside the true ellipse is drawn, one wholly outside it is not. The exceptions
// are the central row and column, which carry a flat box's figure out to its sides.
TEST(CanvasEllipse, IsInscribedInItsBoxForEveryBoxUpTo64x64) {
    constexpr int Margin = 2;
    int Failures = 0;
    for (int W = 0; W <= 64; ++W)
        for (int H = 0; H <= 64; ++H) {
            const QImage Image = PaintImage(W + 2 * Margin, H + 2 * Margin, [&](TCanvas& Canvas) {
                Prepare(Canvas);
                Canvas.Ellipse(Margin, Margin, Margin + W, Margin + H);
            });
            const Figure F{Image};
            std::ostringstream Faults;
            bool Top = false, Bottom = false, Left = false, Right = false;
            for (int Y = -Margin; Y < H + Margin; ++Y)
                for (int X = -Margin; X < W + Margin; ++X) {
                    const int Px = X + Margin, Py = Y + Margin;
                    const char C = F.At(Px, Py);
                    const bool Inside = X >= 0 && Y >= 0 && X < W && Y < H;
                    if (C == '?')
                        Faults << " foreign colour at " << X << "," << Y << ";";
                    if (!Inside) {
                        if (C != '.')
                            Faults << " outside the box at " << X << "," << Y << ";";
                        continue;
                    }
                    if (C == '#') {
                        Top |= Y == 0;
                        Bottom |= Y == H - 1;
                        Left |= X == 0;
                        Right |= X == W - 1;
                    }
                    if (C != F.At(Margin + W - 1 - X, Py) || C != F.At(Px, Margin + H - 1 - Y))
                        Faults << " asymmetric at " << X << "," << Y << ";";
                    const bool EdgeOfFigure =
                        !F.In(Px - 1, Py) || !F.In(Px + 1, Py) || !F.In(Px, Py - 1) || !F.In(Px, Py + 1);
                    if (C == 'r' && EdgeOfFigure)
                        Faults << " fill not enclosed at " << X << "," << Y << ";";
                    if (C == '#' && !EdgeOfFigure)
                        Faults << " outline thicker than a pixel at " << X << "," << Y << ";";
                    // The pixel square's nearest and farthest points from the ellipse's centre.
                    const double NearX = std::clamp(W / 2.0, double(X), X + 1.0);
                    const double NearY = std::clamp(H / 2.0, double(Y), Y + 1.0);
                    const double FarX = X + 0.5 < W / 2.0 ? X : X + 1.0;
                    const double FarY = Y + 0.5 < H / 2.0 ? Y : Y + 1.0;
                    const bool Central = std::abs(2 * X + 1 - W) <= 1 || std::abs(2 * Y + 1 - H) <= 1;
                    if (C == '.' && Radius(FarX, FarY, W, H) <= 1.0)
                        Faults << " missing inside pixel " << X << "," << Y << ";";
                    if (C != '.' && !Central && Radius(NearX, NearY, W, H) > 1.0)
                        Faults << " stray pixel outside the ellipse " << X << "," << Y << ";";
                }
            if (W > 0 && H > 0 && !(Top && Bottom && Left && Right))
                Faults << " does not reach every side;";
            if (!Faults.str().empty() && ++Failures <= 5)
                ADD_FAILURE() << W << "x" << H << ":" << Faults.str().substr(0, 300) << Picture(Image);
        }
    EXPECT_EQ(Failures, 0);
}

TEST(CanvasFillRect, FillsExactlyTheRectangleWithTheBrushAndNoOutline) {
    const FigureCase Cases[] = {
        {"3x2", {1, 1, 4, 3}, "\n.....\n.rrr.\n.rrr.\n....."},
        {"1x1", {4, 3, 5, 4}, "\n.....\n.....\n.....\n....r"},
        {"right before left is empty", {4, 0, 1, 4}, "\n.....\n.....\n.....\n....."},
        {"bottom above top is empty", {0, 3, 5, 1}, "\n.....\n.....\n.....\n....."},
        {"the extremes", {Min, Min, Max, Max}, "\nrrrrr\nrrrrr\nrrrrr\nrrrrr"},
    };
    for (const auto& Case : Cases) {
        const QImage Image = PaintImage(5, 4, [&](TCanvas& Canvas) {
            Prepare(Canvas);
            Canvas.FillRect(Case.Corners);
        });
        EXPECT_EQ(Picture(Image), Case.Expected) << Case.Name;
    }
}

void DrawOverlapping(TCanvas& Canvas) {
    Canvas.Brush.Color = clRed;
    Canvas.Rectangle({1, 1, 7, 5});
    Canvas.Brush.Color = clBlue;
    Canvas.Ellipse(4, 2, 10, 7);
    Canvas.Brush.Color = clGreen;
    Canvas.Rectangle({8, 0, 11, 3});
}

TEST(Canvas, ALaterFigureCoversAnEarlierOneOutlineIncluded) {
    const QImage Image = PaintImage(12, 8, DrawOverlapping);
    EXPECT_EQ(Picture(Image), "\n"
                              "........###.\n"
                              ".######.#g#.\n"
                              ".#rrr######.\n"
                              ".#rr#bbbb#..\n"
                              ".####bbbb#..\n"
                              "....#bbbb#..\n"
                              ".....####...\n"
                              "............");
}

TEST(Canvas, DrawsOnlyInsideItsClipRect) {
    const QImage Whole = PaintImage(12, 8, DrawOverlapping);
    const TRect Clip{3, 2, 9, 6};
    const QImage Clipped = PaintImage(12, 8, Clip, DrawOverlapping);
    for (int Y = 0; Y < 8; ++Y)
        for (int X = 0; X < 12; ++X) {
            const bool InClip = X >= Clip.Left && X < Clip.Right && Y >= Clip.Top && Y < Clip.Bottom;
            EXPECT_EQ(Clipped.pixel(X, Y), InClip ? Whole.pixel(X, Y) : QColor(Qt::white).rgb())
                << X << "," << Y << Picture(Clipped);
        }
}

TEST(Canvas, AtPixelRatioTwoCoversExactlyTheDoubledPixels) {
    const QImage Single = PaintImage(12, 8, DrawOverlapping);
    const QImage Double = PaintImage(12, 8, DrawOverlapping, 2.0);
    ASSERT_EQ(Double.size(), QSize(24, 16));
    for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 24; ++X)
            ASSERT_EQ(Double.pixel(X, Y), Single.pixel(X / 2, Y / 2)) << X << "," << Y << Picture(Double);
}

// Corners anywhere in the 32-bit range: the rectangle's visible part is exact, the ellipse's stays in
// its box, and neither overflows nor walks the rows it cannot show.
TEST(Canvas, ExtremeCornersDrawTheirVisiblePartExactly) {
    const FigureCase Rectangles[] = {
        {"all of the range", {Min, Min, Max, Max}, "\nrrrrrr\nrrrrrr\nrrrrrr\nrrrrrr\nrrrrrr"},
        {"a band across", {Min, 1, Max, 4}, "\n......\n######\nrrrrrr\n######\n......"},
        {"2 wide down the range", {3, Max, 5, Min}, "\n...##.\n...##.\n...##.\n...##.\n...##."},
        {"zero width at the limit", {Max, Max, Max, Min}, "\n......\n......\n......\n......\n......"},
        {"a corner from far away", {Min, Min, 3, 2}, "\nrr#...\n###...\n......\n......\n......"},
        {"out of sight", {Min, Min, -1, -1}, "\n......\n......\n......\n......\n......"},
    };
    ExpectPictures(Rectangles, 6, 5, DrawRectangle);

    const FigureCase Ellipses[] = {
        {"all of the range", {Min, Min, Max, Max}, "\nrrrrrr\nrrrrrr\nrrrrrr\nrrrrrr\nrrrrrr"},
        {"zero height", {Min, 2, Max, 2}, "\n......\n......\n......\n......\n......"},
        {"out of sight", {7, Min, Max, Max}, "\n......\n......\n......\n......\n......"},
    };
    ExpectPictures(Ellipses, 6, 5, DrawEllipse);

    // Boxes that start inside the image and run to the far end of the range.
    const TRect Reaching[] = {{2, 1, Max, Max}, {2, 1, Max, 4}, {2, 1, 4, Max}, {2, 1, Max, Min}};
    for (const TRect& Corners : Reaching) {
        const QImage Image = PaintImage(6, 5, [&](TCanvas& Canvas) {
            Prepare(Canvas);
            Canvas.Ellipse(Corners.Left, Corners.Top, Corners.Right, Corners.Bottom);
        });
        const Figure F{Image};
        for (int Y = 0; Y < 5; ++Y)
            for (int X = 0; X < 6; ++X) {
                const bool OutsideBox =
                    X < 2 || (Y < 1 && Corners.Bottom > 1) || (Corners.Right == 4 && X >= 4);
                if (OutsideBox) {
                    EXPECT_FALSE(F.In(X, Y)) << X << "," << Y << Picture(Image);
                }
            }
    }
}

TEST(CanvasColors, NamedAndDesktopColoursResolve) {
    const QPalette Desktop = QGuiApplication::palette();
    const struct {
        TColor Color;
        QColor Expected;
    } Cases[] = {
        {clRed, QColor(255, 0, 0)},
        {clGreen, QColor(0, 128, 0)},
        {clBlue, QColor(0, 0, 255)},
        {clBlack, QColor(0, 0, 0)},
        {clWhite, QColor(255, 255, 255)},
        {TColor{0x563412}, QColor(0x12, 0x34, 0x56)},
        {clBtnFace, Desktop.color(QPalette::Button)},
        {clWindowText, Desktop.color(QPalette::WindowText)},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ToQColor(Case.Color), Case.Expected) << std::hex << static_cast<std::uint32_t>(Case.Color);
}

TEST(CanvasColors, AValueThatNamesNoColourIsRefusedWhenDrawn) {
    for (const TColor Bad : {TColor{0x01000000}, TColor{0xFF000002}}) {
        EXPECT_THROW(ToQColor(Bad), std::invalid_argument);
        EXPECT_THROW(PaintImage(4, 4,
                                [&](TCanvas& Canvas) {
                                    Canvas.Brush.Color = Bad;
                                    Canvas.Rectangle({0, 0, 3, 3});
                                }),
                     std::invalid_argument);
    }
}

TEST(Canvas, RefusesToDrawOutsideAPaint) {
    TCanvas Canvas;
    EXPECT_THROW(Canvas.Rectangle({0, 0, 3, 3}), std::logic_error);
    EXPECT_THROW(Canvas.Ellipse(0, 0, 3, 3), std::logic_error);
    EXPECT_THROW(Canvas.FillRect({0, 0, 3, 3}), std::logic_error);
    EXPECT_THROW(Canvas.ClipRect(), std::logic_error);
}

} // namespace
