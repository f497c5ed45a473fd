#include "Figures.h"
#include "Picture.h"
#include "Random.h"
#include "graphics/render/ImageTarget.h"
#include "graphics/render/NewestFirst.h"
#include "graphics/render/Stripes.h"
#include "graphics/render/Workers.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPicture>

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <vector>

namespace {

const TColor Colours[] = {clRed, clGreen, clBlue, clBlack, clWhite, TColor{0x563412}, clBtnFace};

// A drawing of any kinds and colours in a W x H area: mostly boxes inside or across it, in any drag
// direction, with zero-size, tiny and huge boxes and corners near the ends of the 32-bit range.
std::vector<Figure> RandomDrawing(std::mt19937& Random, int W, int H, int Count) {
    // Drawn as 64-bit numbers, the way the seeds below give their drawings.
    const auto Wide = [&](std::int64_t Low, std::int64_t High) {
        return static_cast<std::int32_t>(Between<std::int64_t>(Random, Low, High));
    };
    const auto Coordinate = [&](int Size) {
        switch (Wide(0, 9)) {
        case 0:
            return Wide(INT32_MIN, INT32_MIN + 3);
        case 1:
            return Wide(INT32_MAX - 3, INT32_MAX);
        case 2:
            return Wide(-100000, 100000);
        default:
            return Wide(-Size / 2, Size + Size / 2);
        }
    };
    std::vector<Figure> Drawing;
    for (int Index = 0; Index < Count; ++Index) {
        Figure F{static_cast<decltype(Figure::Kind)>(Wide(0, 2)),
                 {},
                 Colours[Wide(0, 6)],
                 Wide(0, 3) == 0 ? Colours[Wide(0, 6)] : clBlack};
        const std::int32_t X = Coordinate(W);
        const std::int32_t Y = Coordinate(H);
        if (Wide(0, 2) == 0) { // tiny, or of no size at all
            F.Corners = {X, Y,
                         static_cast<std::int32_t>(
                             std::clamp<std::int64_t>(std::int64_t{X} + Wide(-4, 4), INT32_MIN, INT32_MAX)),
                         static_cast<std::int32_t>(
                             std::clamp<std::int64_t>(std::int64_t{Y} + Wide(-4, 4), INT32_MIN, INT32_MAX))};
        } else {
            F.Corners = {X, Y, Coordinate(W), Coordinate(H)};
        }
        Drawing.push_back(F);
    }
    return Drawing;
}

// While it lives, the desktop's button colour, clBtnFace, is HalfBlue: a translucent colour that a
// figure can be given by name. Restored however the test ends.
class TranslucentButtonColour {
public:
    static inline const QColor HalfBlue{0, 0, 255, 128};

    TranslucentButtonColour() {
        QPalette Translucent = FSaved;
        Translucent.setColor(QPalette::Button, HalfBlue);
        QGuiApplication::setPalette(Translucent);
    }
    ~TranslucentButtonColour() { QGuiApplication::setPalette(FSaved); }
    TranslucentButtonColour(const TranslucentButtonColour&) = delete;
    TranslucentButtonColour& operator=(const TranslucentButtonColour&) = delete;

private:
    const QPalette FSaved = QGuiApplication::palette();
};

// Whether a pixel of Image is other than white: a paint that shows some figure.
bool ShowsAFigure(const QImage& Image) {
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if ((Image.pixel(X, Y) & 0xFFFFFF) != 0xFFFFFF)
                return true;
    return false;
}

// Paints Drawing figure by figure in turn (the reference), then through the record newest first and as
// the paint chooses: both must give the reference's very pixels. Counts in Showing the references that
// show a figure, since two paints that show nothing agree whatever the record does.
testing::AssertionResult RecordedPaintsAgree(int W, int H, const TRect& Clip,
                                             const std::vector<Figure>& Drawing, qreal Ratio, int& Showing) {
    const auto Paint = [&](Rendering How) {
        return PaintImage(
            W, H, Clip, [&](TCanvas& Canvas) { DrawAll(Canvas, Drawing); }, Ratio, How);
    };
    const QImage Reference = Paint(Rendering::OldestFirst);
    Showing += ShowsAFigure(Reference);
    for (const Rendering How : {Rendering::NewestFirst, Rendering::Chosen}) {
        const QImage Recorded = Paint(How);
        if (Recorded != Reference)
            return testing::AssertionFailure()
                   << (How == Rendering::Chosen ? "chosen" : "newest first") << ", " << W << " x " << H
                   << " at " << Ratio << ", clip " << Clip.Left << "," << Clip.Top << " " << Clip.Right << ","
                   << Clip.Bottom << "\n"
                   << Picture(Recorded) << "\nwanted\n"
                   << Picture(Reference) << "\n(colours that print alike may differ)" << Describe(Drawing);
    }
    return testing::AssertionSuccess();
}

// Thousands of drawings, each painted oldest first figure by figure (the reference), and then through
// the record: newest first, and as the paint chooses. Whole images must agree, at every ratio, in random
// clips.
TEST(Rendering, RecordedPaintsGiveThePixelsOfDrawingEachFigureInTurn) {
    std::mt19937 Random(20261222);
    constexpr int Rounds = 3000;
    int Showing = 0;
    for (int Round = 0; Round < Rounds; ++Round) {
        const int W = Between(Random, 1, 48);
        const int H = Between(Random, 1, 40);
        // Mostly a crowd, which covers the clip and leaves the oldest figures wholly hidden.
        const int Count = Between(Random, 0, 3) == 0 ? Between(Random, 0, 4) : Between(Random, 5, 120);
        const std::vector<Figure> Drawing = RandomDrawing(Random, W, H, Count);
        TRect Clip{0, 0, W, H};
        if (Between(Random, 0, 9) == 0) {
            // A clip past the image's edges, which only the image's own bounds cut.
            Clip = {-Between(Random, 0, 5), -Between(Random, 0, 5), W + Between(Random, 0, 5),
                    H + Between(Random, 0, 5)};
        } else if (Between(Random, 0, 1) == 0) {
            Clip.Left = Between(Random, 0, W - 1);
            Clip.Top = Between(Random, 0, H - 1);
            Clip.Right = Between(Random, Clip.Left + 1, W);
            Clip.Bottom = Between(Random, Clip.Top + 1, H);
        }
        const qreal Ratio = std::array{1.0, 1.5, 2.0}[static_cast<std::size_t>(Round % 3)];
        ASSERT_TRUE(RecordedPaintsAgree(W, H, Clip, Drawing, Ratio, Showing)) << "round " << Round;
    }
    EXPECT_GT(Showing, Rounds / 2) << "rounds whose drawing shows a figure, of " << Rounds;
}

// Drawings that leave white, so that the newest-first walk never finds the clip covered. They hold
// figures wholly hidden under newer ones and figures that show through gaps between blocks already
// taken. Each, painted newest first and as the paint chooses, must give the pixels of drawing each figure
// in turn, at every ratio, in areas of many blocks.
TEST(Rendering, DrawingsThatLeaveWhiteGiveThePixelsOfDrawingEachFigureInTurn) {
    std::mt19937 Random(20261225);
    const auto Box = [&](int Left, int Top, int Right, int Bottom, int Largest) {
        const int X = Between(Random, Left, Right - 1);
        const int Y = Between(Random, Top, Bottom - 1);
        return TRect{X, Y, std::min(Right, X + Between(Random, 1, Largest)),
                     std::min(Bottom, Y + Between(Random, 1, Largest))};
    };
    const auto Add = [&](std::vector<Figure>& Drawing, const TRect& Corners) {
        Drawing.push_back({static_cast<decltype(Figure::Kind)>(Between(Random, 0, 2)), Corners,
                           Colours[Between(Random, 0, 6)],
                           Between(Random, 0, 3) == 0 ? Colours[Between(Random, 0, 6)] : clBlack});
    };
    const struct {
        const char* What;
        std::function<std::vector<Figure>(int W, int H)> Make;
    } Kinds[] = {
        {"three quarters of the area crowded, a quarter white",
         [&](int W, int H) {
             std::vector<Figure> Drawing;
             for (int Count = Between(Random, 20, 300); Count > 0; --Count)
                 Add(Drawing, Box(0, 0, W * 3 / 4, H, std::max(W, H) / 3));
             return Drawing;
         }},
        {"old figures hidden under a newer rectangle, beside white",
         [&](int W, int H) {
             std::vector<Figure> Drawing;
             const TRect Cover = Box(0, 0, W / 2, H / 2, std::max(W, H));
             for (int Count = Between(Random, 10, 200); Count > 0; --Count)
                 Add(Drawing, Box(Cover.Left, Cover.Top, Cover.Right, Cover.Bottom, 20));
             Drawing.push_back(
                 {Between(Random, 0, 1) == 0 ? Figure::Fill : Figure::Rectangle, Cover, clGreen, clBlack});
             for (int Count = Between(Random, 0, 20); Count > 0; --Count)
                 Add(Drawing, Box(0, 0, W, H, 12));
             return Drawing;
         }},
        {"sparse",
         [&](int W, int H) {
             std::vector<Figure> Drawing;
             for (int Count = Between(Random, 1, 12); Count > 0; --Count)
                 Add(Drawing, Box(0, 0, W, H, 24));
             return Drawing;
         }},
    };
    constexpr int Rounds = 900;
    int Showing = 0;
    for (int Round = 0; Round < Rounds; ++Round) {
        const auto& Kind = Kinds[static_cast<std::size_t>(Round % 3)];
        const int W = Between(Random, 17, 150);
        const int H = Between(Random, 17, 120);
        const std::vector<Figure> Drawing = Kind.Make(W, H);
        const TRect Clip = Between(Random, 0, 3) == 0
                               ? TRect{Between(Random, 0, W / 3), Between(Random, 0, H / 3),
                                       W - Between(Random, 0, W / 3), H - Between(Random, 0, H / 3)}
                               : TRect{0, 0, W, H};
        const qreal Ratio = std::array{1.0, 1.5, 2.0}[static_cast<std::size_t>(Round / 3 % 3)];
        ASSERT_TRUE(RecordedPaintsAgree(W, H, Clip, Drawing, Ratio, Showing))
            << "round " << Round << ", " << Kind.What;
    }
    EXPECT_GT(Showing, Rounds / 2) << "rounds whose drawing shows a figure, of " << Rounds;
}

// A clip large enough to be shared out among threads is written in stripes of rows, newest first with a
// walk of its own over every figure, or from the record with every figure in turn. Drawings that leave
// white, with figures across the stripes' edges, in clips that start anywhere, at ratios 1 and 2: each
// way must give the pixels of the painter's own fills of each figure in turn, in one piece.
TEST(Rendering, AClipSharedOutInStripesGivesThePixelsOfDrawingEachFigureInTurn) {
    std::mt19937 Random(20261226);
    const int W = 1600;
    const int H = 900;
    for (int Round = 0; Round < 12; ++Round) {
        // Crowds that the paint writes newest first, and fewer figures that it writes from the record in
        // turn, still enough to be shared out.
        const bool Crowd = Round % 3 != 2;
        std::vector<Figure> Drawing;
        for (int Count = Crowd ? Between(Random, 1500, 3000) : Between(Random, 300, 450); Count > 0;
             --Count) {
            const int X = Between(Random, -20, W * 3 / 4);
            const int Y = Between(Random, -20, H);
            const int Largest = Between(Random, 0, 99) == 0 ? H : 250;
            Drawing.push_back({static_cast<decltype(Figure::Kind)>(Between(Random, 0, 2)),
                               {X, Y, X + Between(Random, 1, Largest), Y + Between(Random, 1, Largest)},
                               Colours[Between(Random, 0, 6)],
                               Between(Random, 0, 3) == 0 ? Colours[Between(Random, 0, 6)] : clBlack});
        }
        const TRect Clip = Round % 2 == 0 ? TRect{0, 0, W, H}
                                          : TRect{Between(Random, 1, 9), Between(Random, 1, 9),
                                                  W - Between(Random, 0, 9), H - Between(Random, 0, 9)};
        const std::int64_t Pixels = std::int64_t{Clip.Right - Clip.Left} * (Clip.Bottom - Clip.Top);
        std::int64_t Area = 0;
        for (const Figure& F : Drawing) {
            const TRect Part = Intersection(F.Corners, Clip);
            if (!IsEmpty(Part))
                Area += std::int64_t{Part.Right - Part.Left} * (Part.Bottom - Part.Top);
        }
        ASSERT_GE(Pixels, Stripes::SharedPixels);
        ASSERT_GE(Area, Stripes::SharedFigures);
        if (!Crowd) {
            ASSERT_LE(Area, 6 * Pixels) << "written from the record in turn";
        }
        // At a fractional ratio nothing goes straight into the image, so nothing is shared out, and the
        // painter's own rounding must still give the reference's pixels.
        const qreal Ratio = std::array{1.0, 2.0, 1.5}[static_cast<std::size_t>(Round / 4)];
        const auto Paint = [&](Rendering How) {
            return PaintImage(
                W, H, Clip, [&](TCanvas& Canvas) { DrawAll(Canvas, Drawing); }, Ratio, How);
        };
        // A painter that clips is written through, on one thread.
        QImage Reference(qRound(W * Ratio), qRound(H * Ratio), QImage::Format_RGB32);
        Reference.setDevicePixelRatio(Ratio);
        Reference.fill(Qt::white);
        {
            QPainter Painter(&Reference);
            Painter.setClipRect(QRect(0, 0, W, H));
            TCanvas Canvas;
            PaintSession Session(Canvas, Painter, Clip, Rendering::OldestFirst);
            DrawAll(Canvas, Drawing);
        }
        for (const Rendering How : {Rendering::OldestFirst, Rendering::NewestFirst, Rendering::Chosen}) {
            const QImage Striped = Paint(How);
            ASSERT_EQ(Striped.size(), Reference.size());
            if (Striped == Reference)
                continue;
            for (int Y = 0; Y < Reference.height(); ++Y)
                for (int X = 0; X < Reference.width(); ++X)
                    ASSERT_EQ(Striped.pixel(X, Y), Reference.pixel(X, Y))
                        << "device pixel " << X << "," << Y << " at " << Ratio << ", clip " << Clip.Left
                        << "," << Clip.Top << " " << Clip.Right << "," << Clip.Bottom << ", round " << Round
                        << (How == Rendering::Chosen        ? ", chosen"
                            : How == Rendering::OldestFirst ? ", directly"
                                                            : ", newest first");
        }
    }
}

// The chooser at its edges. It takes oldest first for no figure and for any translucent one, whatever is
// asked. It takes newest first where asked, or once the figures pile up one pixel past the layers that
// pay for the walk, counted over the clip's pixels. The background that starts a paint by covering the
// clip is not counted; a fill that falls one pixel short of it is.
// A release tests every figure against its box with the quick test, which must agree with the whole one
// for every box a figure may have: touching the clip's side is no reach, one shared pixel is.
TEST(Rendering, AFigureReachesAClipJustWhereTheyShareAPixel) {
    const TRect Clip{2, 3, 4, 6};
    int Reaching = 0;
    for (int Left = 0; Left < 7; ++Left)
        for (int Right = Left + 1; Right <= 7; ++Right)
            for (int Top = 1; Top < 8; ++Top)
                for (int Bottom = Top + 1; Bottom <= 8; ++Bottom) {
                    const RecordedFigure Figure{Left, Top, Right, Bottom, 0, 0, FigureKind::Rectangle};
                    ASSERT_EQ(Reaches(Figure, Clip), Overlap(Figure.Box(), Clip))
                        << Left << "," << Top << " to " << Right << "," << Bottom;
                    Reaching += Reaches(Figure, Clip);
                }
    EXPECT_GT(Reaching, 0);
}

TEST(Rendering, TheChooserTakesTheWalkOnlyOnePixelPastItsLayers) {
    const TRect Clip{10, 20, 110, 70}; // 5,000 pixels
    const auto Pile = [&](std::int64_t Pixels, std::size_t Count = 10, bool Opaque = true) {
        return Overdraw{Pixels, Count, Opaque};
    };
    const struct {
        const char* What;
        Overdraw Weight;
        Rendering How;
        bool Straight;
        Path Wanted;
    } Cases[] = {
        {"no figure, newest first asked for", Pile(0, 0), Rendering::NewestFirst, true, Path::OldestFirst},
        {"a translucent figure, newest first asked for", Pile(1'000'000, 10, false), Rendering::NewestFirst,
         true, Path::OldestFirst},
        {"one opaque pixel, newest first asked for", Pile(1, 1), Rendering::NewestFirst, false,
         Path::NewestFirst},
        {"straight, at the layers", Pile(NewestFirstLayersStraight * 5'000), Rendering::Chosen, true,
         Path::OldestFirst},
        {"straight, one past", Pile(NewestFirstLayersStraight * 5'000 + 1), Rendering::Chosen, true,
         Path::NewestFirst},
        {"through the painter, at the layers", Pile(NewestFirstLayersPainted * 5'000), Rendering::Chosen,
         false, Path::OldestFirst},
        {"through the painter, one past", Pile(NewestFirstLayersPainted * 5'000 + 1), Rendering::Chosen,
         false, Path::NewestFirst},
        {"translucent, far past", Pile(1'000'000, 10, false), Rendering::Chosen, true, Path::OldestFirst},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ChoosePath(Case.Weight, Clip, Case.How, Case.Straight), Case.Wanted) << Case.What;

    const auto Weighed = [&](std::initializer_list<RecordedFigure> Figures) {
        Overdraw Weight;
        for (const RecordedFigure& Figure : Figures)
            Weight.Add(Figure, Clip);
        return Weight.Pixels;
    };
    const RecordedFigure Background{0, 0, 200, 100, 0xFFFFFFFF, 0xFFFFFFFF, FigureKind::Fill};
    const RecordedFigure Short{10, 20, 109, 70, 0xFFFFFFFF, 0xFFFFFFFF, FigureKind::Fill};
    const RecordedFigure Box{0, 0, 20, 30, 0xFFFF0000, 0xFF000000, FigureKind::Rectangle};
    EXPECT_EQ(Weighed({Background, Box}), 100) << "the background first";
    EXPECT_EQ(Weighed({Box, Background}), 100 + 5'000) << "a covering fill after a figure";
    EXPECT_EQ(Weighed({Background, Background}), 5'000) << "a second covering fill";
    EXPECT_EQ(Weighed({Short}), 4'950) << "a fill one pixel short";
}

// A write is shared out only where its rows go straight into the image, the clip holds at least
// SharedPixels and the figures cover at least SharedFigures: one stripe a processor, up to Most.
TEST(Rendering, AWriteIsSharedOutOnlyFromItsThresholdsOn) {
    QImage Image(1024, 1024, QImage::Format_RGB32);
    QPainter Painter(&Image);
    Workers Threads;
    const std::size_t Shared = std::min(Stripes::Most, Threads.Processors());
    // 1024 x 512 is SharedPixels, one row fewer is below it.
    static_assert(Stripes::SharedPixels == 1024 * 512);
    const TRect Enough{0, 0, 1024, 512};
    const TRect OneRowShort{0, 0, 1024, 511};
    const struct {
        const char* What;
        TRect Clip;
        std::int64_t Figures;
        bool Straight;
        std::size_t Wanted;
    } Cases[] = {
        {"at both thresholds", Enough, Stripes::SharedFigures, true, Shared},
        {"figures one pixel short", Enough, Stripes::SharedFigures - 1, true, 1},
        {"a clip one row short", OneRowShort, Stripes::SharedFigures, true, 1},
        {"through the painter", Enough, Stripes::SharedFigures * 4, false, 1},
        {"far past both", {0, 0, 1024, 1024}, Stripes::SharedFigures * 4, true, Shared},
    };
    for (const auto& Case : Cases) {
        const std::optional<ImageTarget> Target = ImageTarget::Of(Painter, Case.Clip);
        ASSERT_TRUE(Target) << Case.What;
        EXPECT_EQ(Stripes::For(Case.Straight ? &*Target : nullptr, Case.Clip, Case.Figures, Threads),
                  Case.Wanted)
            << Case.What;
    }
}

// The newest-first walk keeps its storage from paint to paint for the sizes a window has. It gives back
// what a paint of a very large area with many figures needed, so that it does not hold that much for the
// life of the window.
TEST(Rendering, TheNewestFirstStorageKeptBetweenPaintsIsBounded) {
    std::mt19937 Random(4);
    const auto Drawing = [&](int W, int H, int Count) {
        FigureList Figures;
        for (int Index = 0; Index < Count; ++Index) {
            const int X = Between(Random, 0, W - 1);
            const int Y = Between(Random, 0, H - 1);
            const int Size = Between(Random, 10, 200);
            Figures.push_back({X, Y, X + Size, Y + Size, 0xFFFF0000, 0xFF000000, FigureKind::Ellipse});
        }
        return Figures;
    };
    // A painter that clips cannot be written around, so its runs are gathered for its fills: the most a
    // paint holds.
    const struct {
        int W;
        int H;
        int Count;
        bool Clipping;
        bool Kept;
    } Cases[] = {{532, 293, 2'000, false, true},
                 {1920, 1047, 2'000, false, true},
                 {1920, 1047, 2'000, true, true},
                 {3840, 2127, 10'000, false, true},
                 {3840, 2127, 10'000, true, false}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.W << " x " << Case.H << ", " << Case.Count << " figures"
                                        << (Case.Clipping ? ", through a clipping painter" : ""));
        QImage Image(Case.W, Case.H, QImage::Format_ARGB32_Premultiplied);
        const FigureList Figures = Drawing(Case.W * 3 / 4, Case.H, Case.Count);
        NewestFirst Writer;
        Workers Threads;
        const auto Paint = [&] {
            QPainter Painter(&Image);
            if (Case.Clipping)
                Painter.setClipRect(Image.rect());
            const TRect Clip{0, 0, Case.W, Case.H};
            const std::optional<ImageTarget> Image = ImageTarget::Of(Painter, Clip);
            Writer.Write(Painter, Image ? &*Image : nullptr, Clip, Figures, Image ? Stripes::Most : 1,
                         Threads);
            return Writer.HeldBytes();
        };
        // A window's paint keeps what it grew, a few megabytes at most; a paint beyond what a window has
        // gives back all but the stripes' own few bytes.
        constexpr std::size_t Little = std::size_t{16} << 10;
        const std::size_t Held = Paint();
        if (Case.Kept) {
            EXPECT_GT(Held, Little) << "kept for the next paint";
            EXPECT_LE(Held, std::size_t{4} << 20);
            EXPECT_EQ(Paint(), Held) << "the same paint again grows nothing";
        } else {
            EXPECT_LT(Held, Little) << "given back";
        }
    }
}

// A translucent colour must blend with what lies under it, so its paint cannot be written newest first.
TEST(Rendering, ATranslucentColourIsBlendedOverWhatLiesUnderIt) {
    const TranslucentButtonColour Translucent;
    const auto Draw = [](TCanvas& Canvas) {
        Canvas.Brush.Color = clRed;
        Canvas.Rectangle({0, 0, 8, 8});
        Canvas.Brush.Color = clBtnFace;
        Canvas.Rectangle({2, 2, 12, 12});
    };
    const QImage Reference = PaintImage(12, 12, {0, 0, 12, 12}, Draw, 1.0, Rendering::OldestFirst);
    const QImage Chosen = PaintImage(12, 12, {0, 0, 12, 12}, Draw, 1.0, Rendering::Chosen);
    const QImage Newest = PaintImage(12, 12, {0, 0, 12, 12}, Draw, 1.0, Rendering::NewestFirst);
    EXPECT_NE(Reference.pixel(4, 4), Reference.pixel(10, 10)) << "the red shows through the blue";
    EXPECT_EQ(Chosen, Reference);
    EXPECT_EQ(Newest, Reference);
}

// A translucent outline blends over what lies under it even where the figure's brush is opaque: the
// figure is written through the painter, not straight into the image. The pixels wanted are the
// painter's own fills of the outline and the inside, in every way and at ratios 1 and 2.
TEST(Rendering, ATranslucentOutlineOverAnOpaqueBrushIsBlended) {
    const TranslucentButtonColour Translucent;
    const auto Draw = [](TCanvas& Canvas) {
        Canvas.Brush.Color = clRed;
        Canvas.Pen.Color = clBtnFace;
        Canvas.Rectangle({2, 1, 10, 7});
    };
    for (const qreal Ratio : {1.0, 2.0}) {
        QImage Wanted(qRound(12 * Ratio), qRound(8 * Ratio), QImage::Format_RGB32);
        Wanted.setDevicePixelRatio(Ratio);
        Wanted.fill(Qt::white);
        {
            QPainter Painter(&Wanted);
            Painter.fillRect(QRect(2, 1, 8, 6), TranslucentButtonColour::HalfBlue);
            Painter.fillRect(QRect(3, 2, 6, 4), Qt::white);
            Painter.fillRect(QRect(3, 2, 6, 4), Qt::red);
        }
        for (const Rendering How : {Rendering::OldestFirst, Rendering::Chosen, Rendering::NewestFirst}) {
            const QImage Painted = PaintImage(12, 8, {0, 0, 12, 8}, Draw, Ratio, How);
            EXPECT_EQ(Painted, Wanted) << "at " << Ratio << ", way " << static_cast<int>(How)
                                       << Picture(Painted) << "\nwanted" << Picture(Wanted);
        }
    }
}

// What lies under the figures where the platform leaves the clip unpainted is laid first, unless the
// first figure is an opaque fill of the whole clip. A fill one pixel short of any edge, or a translucent
// one, leaves the backdrop to show. The canvas then tells whether its drawing starts opaque over the
// clip, so that the platform may paint nothing under the next paint.
TEST(Rendering, TheBackdropShowsWhereTheFirstFillDoesNotCoverTheClipOpaquely) {
    const TranslucentButtonColour Translucent;
    constexpr int W = 10;
    constexpr int H = 8;
    const struct {
        const char* What;
        TRect Fill;
        TColor Colour;
        bool Covers;
    } Cases[] = {
        {"the whole clip", {0, 0, W, H}, clWhite, true},
        {"past every edge", {-3, -2, W + 4, H + 1}, clRed, true},
        {"one short of the left", {1, 0, W, H}, clWhite, false},
        {"one short of the top", {0, 1, W, H}, clWhite, false},
        {"one short of the right", {0, 0, W - 1, H}, clWhite, false},
        {"one short of the bottom", {0, 0, W, H - 1}, clWhite, false},
        {"translucent over the whole clip", {0, 0, W, H}, clBtnFace, false},
    };
    const QColor Backdrop(0, 128, 0);
    for (const auto& Case : Cases) {
        for (const Rendering How : {Rendering::Chosen, Rendering::OldestFirst}) {
            SCOPED_TRACE(testing::Message()
                         << Case.What << (How == Rendering::Chosen ? ", chosen" : ", as they come"));
            const auto Draw = [&](TCanvas& Canvas) {
                Canvas.Brush.Color = Case.Colour;
                Canvas.FillRect(Case.Fill);
                Canvas.Brush.Color = clBlue;
                Canvas.Pen.Color = clBlack;
                Canvas.Rectangle({3, 2, 7, 6});
            };
            QImage Painted(W, H, QImage::Format_RGB32);
            Painted.fill(Qt::black);
            QImage Wanted = Painted;
            TCanvas Canvas;
            {
                QPainter Painter(&Painted);
                PaintSession Session(Canvas, Painter, {0, 0, W, H}, How);
                Session.SetBackdrop(Backdrop);
                Draw(Canvas);
                Session.Finish();
            }
            {
                QPainter Painter(&Wanted);
                if (!Case.Covers)
                    Painter.fillRect(QRect(0, 0, W, H), Backdrop);
                TCanvas Plain;
                PaintSession Session(Plain, Painter, {0, 0, W, H}, Rendering::OldestFirst);
                Draw(Plain);
            }
            EXPECT_EQ(Painted, Wanted) << Picture(Painted) << "\nwanted" << Picture(Wanted);
            if (How == Rendering::Chosen) {
                EXPECT_EQ(PaintSession::StartsOpaque(Canvas, {0, 0, W, H}), Case.Covers);
            }
        }
    }
}

// A drawing that covers the clip many times over goes newest first, unless a colour anywhere in it is
// translucent: each row puts one translucent colour somewhere, as a brush or as a pen alone. Drawn as
// the paint chooses, every row must blend as drawing each figure in turn does.
TEST(Rendering, OneTranslucentColourAnywhereInAPaintIsBlendedInOrder) {
    const TranslucentButtonColour Translucent;
    constexpr int Count = 40;
    const struct {
        const char* Where;
        int Index;
        bool Pen;
    } Rows[] = {
        {"the first figure's brush", 0, false},           {"a middle figure's brush", Count / 2, false},
        {"the last figure's brush", Count - 1, false},    {"the first figure's pen alone", 0, true},
        {"a middle figure's pen alone", Count / 2, true}, {"the last figure's pen alone", Count - 1, true},
    };
    for (const auto& Row : Rows) {
        // The others cover the left of the 24 x 24 area many times over; the translucent one stands out
        // to the right, over white and over their edges, wherever it comes in the order.
        const auto Draw = [&](TCanvas& Canvas) {
            for (int Index = 0; Index < Count; ++Index) {
                Canvas.Pen.Color = clBlack;
                if (Index == Row.Index) {
                    (Row.Pen ? Canvas.Pen.Color : Canvas.Brush.Color) = clBtnFace;
                    if (Row.Pen)
                        Canvas.Brush.Color = clRed;
                    Canvas.Rectangle({12, 6, 24, 18});
                    continue;
                }
                Canvas.Brush.Color = Index % 2 == 0 ? clRed : clGreen;
                Canvas.Rectangle({Index % 4, Index % 3, 16 - Index % 5, 24 - Index % 2});
            }
        };
        const QImage Reference = PaintImage(24, 24, {0, 0, 24, 24}, Draw, 1.0, Rendering::OldestFirst);
        const QImage Chosen = PaintImage(24, 24, {0, 0, 24, 24}, Draw, 1.0, Rendering::Chosen);
        EXPECT_EQ(Chosen, Reference) << Row.Where << Picture(Chosen) << "\nexpected" << Picture(Reference);
    }
}

// The canvas writes straight into a painter's image only where that gives the painter's own pixels. The
// cases are an image of any format a screen or a caller may have, and a painter with a clip of its own,
// at ratios 1 and 2. Each is painted in every way over grey. It must equal the same figures filled by the
// painter itself, figure by figure: recorded into a picture, which no canvas can write around, and played
// back.
TEST(Rendering, ACallersImageAndClipGetThePaintersOwnPixels) {
    const QImage::Format Formats[] = {
        QImage::Format_RGB32,
        QImage::Format_ARGB32,
        QImage::Format_ARGB32_Premultiplied,
        QImage::Format_RGBX8888,
        QImage::Format_RGBA8888,
        QImage::Format_RGBA8888_Premultiplied,
        QImage::Format_RGB30,
        QImage::Format_BGR30,
        QImage::Format_A2RGB30_Premultiplied,
        QImage::Format_A2BGR30_Premultiplied,
        QImage::Format_RGB16,
        QImage::Format_RGB555,
        QImage::Format_RGB888,
    };
    std::mt19937 Random(17);
    const std::vector<Figure> Drawing = RandomDrawing(Random, 40, 30, 60);
    const auto PaintOn = [&](QPainter& Painter, Rendering How) {
        TCanvas Canvas;
        PaintSession Session(Canvas, Painter, {0, 0, 40, 30}, How);
        DrawAll(Canvas, Drawing);
        Session.Finish();
    };
    QPicture Fills;
    {
        QPainter Recorder(&Fills);
        PaintOn(Recorder, Rendering::OldestFirst);
    }
    const auto Paint = [&](QImage::Format Format, qreal Ratio, bool Clipped, std::optional<Rendering> How) {
        QImage Image(qRound(40 * Ratio), qRound(30 * Ratio), Format);
        Image.setDevicePixelRatio(Ratio);
        Image.fill(Qt::gray);
        QPainter Painter(&Image);
        if (Clipped)
            Painter.setClipRect(QRect(7, 5, 20, 13));
        if (How)
            PaintOn(Painter, *How);
        else
            Painter.drawPicture(0, 0, Fills);
        Painter.end();
        return Image.convertToFormat(QImage::Format_ARGB32);
    };
    for (const QImage::Format Format : Formats)
        for (const qreal Ratio : {1.0, 2.0})
            for (const bool Clipped : {false, true}) {
                const QImage Reference = Paint(Format, Ratio, Clipped, std::nullopt);
                for (const Rendering How :
                     {Rendering::OldestFirst, Rendering::NewestFirst, Rendering::Chosen})
                    EXPECT_EQ(Paint(Format, Ratio, Clipped, How), Reference)
                        << "format " << Format << " at " << Ratio
                        << (Clipped ? ", clipped by the painter" : "")
                        << (How == Rendering::Chosen        ? ", chosen"
                            : How == Rendering::OldestFirst ? ", directly"
                                                            : ", newest first")
                        << Picture(Paint(Format, Ratio, Clipped, How)) << "\nexpected" << Picture(Reference);
            }
}

} // namespace
