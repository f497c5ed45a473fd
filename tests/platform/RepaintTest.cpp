#include "Figures.h"
#include "FormOfTest.h"
#include "Picture.h"
#include "Random.h"
#include "controls/Dispatch.h"
#include "controls/PaintBox.h"
#include "controls/widget/WidgetOf.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QTest>
#include <QWindow>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A form with a paint box at its top left, so that the area's pixels start at a whole device pixel at
// any ratio and an image of the test's own rounds as the window does.
class TRepaintForm final : public TFormOfTest<TRepaintForm> {
public:
    static const TFormClass<TRepaintForm> Class;

    TPaintBox* Area{};
};

const TFormClass<TRepaintForm> TRepaintForm::Class{
    "TRepaintForm",
    "",
    {PUBLISHED(TRepaintForm, Area)},
};

constexpr int W = 200;
constexpr int H = 120;

TRect BoxOf(const Figure& F) {
    return {std::min(F.Corners.Left, F.Corners.Right), std::min(F.Corners.Top, F.Corners.Bottom),
            std::max(F.Corners.Left, F.Corners.Right), std::max(F.Corners.Top, F.Corners.Bottom)};
}

// What a paint event asked for, in the area's pixels, and the device pixels of the window's image that Qt
// gave it, which it clips the paint's painter to.
class PaintEvents final : public QObject {
public:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) {
            Written += static_cast<QPaintEvent*>(Event)->region();
            if (const auto* Widget = qobject_cast<QWidget*>(Watched))
                Given += Widget->window()->backingStore()->paintDevice()->paintEngine()->systemClip();
        }
        return false;
    }
    QRegion Written;
    QRegion Given;
};

// The device pixels a Repaint may write for a changed Box of the area's pixels. Where the ratio is
// fractional, Qt rounds each edge of a region to device pixels on its own, and a figure cut at an edge
// may round differently from the whole figure, so a Repaint may write past the box: by no more than four
// device pixels, counted to a pixel's middle. At a whole ratio nothing rounds, and it writes the box alone.
QRect DeviceReach(const QRect& Box, qreal Ratio) {
    if (Ratio == std::floor(Ratio))
        return QRect(Box.topLeft() * Ratio, Box.size() * Ratio);
    constexpr double Past = 4.0;
    const auto First = [&](int Edge) { return static_cast<int>(std::ceil(Edge * Ratio - Past - 0.5)); };
    const auto End = [&](int Edge) { return static_cast<int>(std::floor(Edge * Ratio + Past - 0.5)) + 1; };
    return QRect(QPoint(First(Box.left()), First(Box.top())),
                 QPoint(End(Box.left() + Box.width()) - 1, End(Box.top() + Box.height()) - 1));
}

// The device pixels in which To differs from From and that Written leaves out, with the Ring of device
// pixels around each, as "x,y" words. Qt rounds a region's edges to device pixels in a way of its own
// choosing, so where the ratio is fractional a Repaint writes a ring around what changes: then no
// platform's rounding can leave a changed pixel out.
std::string UnwrittenChanges(const QImage& From, const QImage& To, const QRegion& Written, int Ring) {
    const auto At = [&](int X, int Y) { return static_cast<std::size_t>(Y * To.width() + X); };
    std::vector<bool> Covered(At(0, To.height()));
    for (const QRect& Part : Written& To.rect())
        for (int Y = Part.top(); Y <= Part.bottom(); ++Y)
            for (int X = Part.left(); X <= Part.right(); ++X)
                Covered[At(X, Y)] = true;
    std::string Missed;
    for (int Y = 0; Y < To.height(); ++Y)
        for (int X = 0; X < To.width(); ++X) {
            if (From.pixel(X, Y) == To.pixel(X, Y))
                continue;
            const QRect Around = QRect(X - Ring, Y - Ring, 2 * Ring + 1, 2 * Ring + 1) & To.rect();
            for (int Near = Around.top(); Near <= Around.bottom(); ++Near)
                for (int Across = Around.left(); Across <= Around.right(); ++Across)
                    if (!Covered[At(Across, Near)] && Missed.size() < 400)
                        Missed += " " + std::to_string(Across) + "," + std::to_string(Near);
        }
    return Missed;
}

class Reports final : public TErrorReport {
public:
    void HandleException(const std::exception& E) noexcept override { Texts.emplace_back(E.what()); }
    std::vector<std::string> Texts;
};

// The area's handler draws the test's figures, oldest first, over white, and fails just before figure
// FailAt when told to. It whitens the whole area whatever the clip, so that a paint of a part records
// the same first figure as a paint of the whole.
class Repaint : public testing::Test {
protected:
    void SetUp() override {
        const QPalette Saved = QGuiApplication::palette();
        Palette = Saved;
        Form = TRepaintForm::FromText(R"({"Name": "Form", "Class": "TRepaintForm",
            "Properties": {"Width": 216, "Height": 158},
            "Children": [{"Name": "Area", "Class": "TPaintBox",
                "Properties": {"Left": 0, "Top": 0, "Width": 200, "Height": 120}}]})",
                                      "repaint.json");
        Form->Area->OnPaint = [this](TObject&) {
            Draw(Form->Area->Canvas, {0, 0, Form->Area->Width(), Form->Area->Height()}, Figures, FailAt);
        };
        TErrorReport::Install(&Failures);
        Form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&WidgetOf(*Form)));
        ASSERT_EQ(WidgetOf(*Form->Area).geometry(), QRect(0, 0, W, H));
        ASSERT_EQ(WidgetOf(*Form).size(), QSize(W, H));
        WidgetOf(*Form->Area).installEventFilter(&Events);
    }
    void TearDown() override {
        TErrorReport::Install(nullptr);
        QGuiApplication::setPalette(Palette);
    }

    static void Draw(TCanvas& Canvas, const TRect& Area, const std::vector<Figure>& Drawing,
                     std::size_t FailAt) {
        Canvas.Brush.Color = clWhite;
        Canvas.FillRect(Area);
        for (std::size_t Index = 0; Index < Drawing.size(); ++Index) {
            if (Index == FailAt)
                throw std::runtime_error("cannot draw");
            DrawFigure(Canvas, Drawing[Index]);
        }
    }

    qreal Ratio() const { return WidgetOf(*Form).devicePixelRatioF(); }

    // The window system's pixels of the area: on the offscreen platform, what the screen shows.
    QImage Shown() const {
        QPaintDevice* const Buffer = WidgetOf(*Form).backingStore()->paintDevice();
        const auto& Image = *static_cast<QImage*>(Buffer);
        return Image.copy(0, 0, qRound(Form->Area->Width() * Ratio()), qRound(Form->Area->Height() * Ratio()))
            .convertToFormat(QImage::Format_RGB32);
    }

    // The whole area painted from nothing, on an image of the test's own, each figure in turn.
    QImage Whole(const std::vector<Figure>& Drawing) const {
        const int Width = Form->Area->Width();
        const int Height = Form->Area->Height();
        return PaintImage(
            Width, Height, {0, 0, Width, Height},
            [&](TCanvas& Canvas) {
                Draw(Canvas, {0, 0, Width, Height}, Drawing, SIZE_MAX);
            },
            Ratio(), Rendering::OldestFirst);
    }

    QPalette Palette;
    TFormPtr<TRepaintForm> Form;
    std::vector<Figure> Figures;
    std::size_t FailAt = SIZE_MAX;
    PaintEvents Events;
    Reports Failures;
};

// Random sequences of drawings, each shown by a Repaint. They add figures, change some in the middle, take
// some from the end, and show the same drawing again. They fail a handler part way, use a translucent
// colour, resize the area, and have paints of the platform's own in between. After each Repaint the screen
// must hold what painting the whole area from nothing gives. It must have written every device pixel that
// this changes, at a fractional ratio the ring around each too, and none past the reach of the boxes of
// the figures that changed.
TEST_F(Repaint, WritesOnlyWhatChangedAndLeavesWhatAWholePaintWould) {
    QPalette Translucent = Palette;
    Translucent.setColor(QPalette::Button, QColor(0, 0, 255, 128));
    QGuiApplication::setPalette(Translucent);
    const TColor Colours[] = {clRed, clGreen, clBlue, clBlack, clBtnFace};
    std::mt19937 Random(20261224);
    const auto RandomFigure = [&] {
        const int X = Between(Random, -20, W + 20);
        const int Y = Between(Random, -20, H + 20);
        return Figure{Between(Random, 0, 1) == 0 ? Figure::Ellipse : Figure::Rectangle,
                      {X, Y, X + Between(Random, -60, 60), Y + Between(Random, -40, 40)},
                      Colours[Between(Random, 0, 3) == 0 ? 4 : Between(Random, 0, 3)]};
    };
    QRect Area(0, 0, W, H);
    // What the screen shows, as the list of figures that made it; none when only a whole paint is sure.
    std::optional<std::vector<Figure>> OnScreen;
    int Partial = 0;
    for (int Step = 0; Step < 400; ++Step) {
        const std::vector<Figure> Before = Figures;
        switch (Between(Random, 0, 7)) {
        case 0:
        case 1:
        case 2:
            for (int Count = Between(Random, 1, 3); Count > 0; --Count)
                Figures.push_back(RandomFigure());
            break;
        case 3:
            if (!Figures.empty())
                Figures[static_cast<std::size_t>(Between(Random, 0, int(Figures.size()) - 1))] =
                    RandomFigure();
            break;
        case 4:
            Figures.resize(Figures.size() - std::min<std::size_t>(Figures.size(), Between(Random, 1, 3)));
            break;
        case 5:
            if (Between(Random, 0, 3) == 0) {
                // Resized and repainted before Qt has had a turn to paint it.
                Form->Area->SetBounds(0, 0, Between(Random, W / 2, W), Between(Random, H / 2, H));
                Area = QRect(0, 0, Form->Area->Width(), Form->Area->Height());
                OnScreen.reset();
                break;
            }
            FailAt = static_cast<std::size_t>(Between(Random, 0, int(Figures.size())));
            break;
        case 6: {
            // The drawing changes, but only a part is painted, by the platform on its own as for an
            // expose: the screen holds old figures and new, and the next Repaint must not trust either.
            if (Figures.empty() || Between(Random, 0, 1) == 0)
                Figures.push_back(RandomFigure());
            else
                Figures.pop_back();
            const QRect Part = QRect(QPoint(Between(Random, 0, W - 1), Between(Random, 0, H - 1)),
                                     QSize(Between(Random, 1, W), Between(Random, 1, H)));
            WidgetOf(*Form->Area).repaint(Part & Area);
            OnScreen.reset();
            ++Partial;
            continue;
        }
        default:
            break; // the same drawing again
        }
        const std::vector<Figure> Drawn(
            Figures.begin(), Figures.begin() + static_cast<std::ptrdiff_t>(std::min(FailAt, Figures.size())));
        const QRect DeviceArea(0, 0, qCeil(Area.width() * Ratio()), qCeil(Area.height() * Ratio()));
        QRegion Allowed = DeviceArea;
        if (OnScreen) {
            Allowed = QRegion();
            QRect Bounds;
            int Boxes = 0;
            std::size_t First = 0;
            while (First < OnScreen->size() && First < Drawn.size() &&
                   BoxOf((*OnScreen)[First]) == BoxOf(Drawn[First]) &&
                   (*OnScreen)[First].Kind == Drawn[First].Kind &&
                   (*OnScreen)[First].Brush == Drawn[First].Brush)
                ++First;
            for (const std::vector<Figure>* List : {&std::as_const(*OnScreen), &Drawn})
                for (std::size_t Index = First; Index < List->size(); ++Index) {
                    const TRect B = BoxOf((*List)[Index]);
                    const QRect Changed =
                        DeviceReach(QRect(B.Left, B.Top, B.Right - B.Left, B.Bottom - B.Top) & Area,
                                    Ratio()) &
                        DeviceArea;
                    if (Changed.isEmpty())
                        continue;
                    Allowed += Changed;
                    Bounds |= Changed;
                    ++Boxes;
                }
            // A few changed boxes are sent apart; many, as the one box that holds them.
            if (Boxes > 8)
                Allowed = Bounds;
        }
        const QImage Earlier = Shown();
        Events.Given = QRegion();
        const std::size_t Reported = Failures.Texts.size();
        Form->Area->Repaint();
        const bool Failing = FailAt < Figures.size();
        FailAt = SIZE_MAX;
        ASSERT_EQ(Failures.Texts.size(), Reported + (Failing ? 1 : 0)) << "step " << Step;
        const QRect Past = Events.Given.subtracted(Allowed).boundingRect();
        ASSERT_TRUE(Past.isEmpty()) << "step " << Step << ": device pixels written past what changed, "
                                    << Past.x() << "," << Past.y() << " " << Past.width() << " x "
                                    << Past.height() << Describe(Before) << "\nnow" << Describe(Drawn);
        const QImage Expected = Whole(Drawn);
        ASSERT_EQ(UnwrittenChanges(Earlier, Expected, Events.Given, Ratio() == std::floor(Ratio()) ? 0 : 1),
                  "")
            << "step " << Step << ": device pixels that change, or around them, left unwritten"
            << Describe(Before) << "\nnow" << Describe(Drawn);
        ASSERT_EQ(Shown(), Expected) << "step " << Step << Picture(Shown()) << "\nexpected"
                                     << Picture(Expected) << Describe(Before) << "\nnow" << Describe(Drawn);
        OnScreen = Drawn;
    }
    EXPECT_GT(Partial, 20);
}

// A paint of the whole area that recorded every figure is what the screen shows, however it came (the
// first show, a resize, an expose): the next Repaint sends just the new figure's box. A paint of a part
// records only the figures that reach it, so the next Repaint sends the whole area.
TEST_F(Repaint, AfterAWholePaintOnlyTheNewFigureIsSent) {
    const Figure New{Figure::Ellipse, {150, 30, 121, 85}, clBlue};
    const QRect NewBox(121, 30, 29, 55);
    QWidget& Area = WidgetOf(*Form->Area);
    // What Qt paints of the area on its own, once the event loop has its turn.
    const auto QtPaints = [&](const std::function<void()>& Cause) {
        Events.Written = QRegion();
        Cause();
        return QTest::qWaitFor([&] { return !Events.Written.isEmpty(); });
    };
    const struct {
        const char* What;
        std::function<bool()> Paint;
        bool Whole;
    } Cases[] = {
        {"the first show", [] { return true; }, true},
        {"a whole expose", [&] { return QtPaints([&] { Area.update(); }); }, true},
        {"a resize", [&] { return QtPaints([&] { Form->Area->SetBounds(0, 0, W - 7, H - 3); }); }, true},
        {"an expose of a part", [&] { return QtPaints([&] { Area.update(10, 10, 30, 20); }); }, false},
        {"an expose of all but one pixel",
         [&] { return QtPaints([&] { Area.update(QRegion(Area.rect()).subtracted(QRect(5, 5, 1, 1))); }); },
         false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        // The fixture's first show painted the empty drawing.
        if (std::string_view(Case.What) != "the first show") {
            Figures = {{Figure::Rectangle, {20, 10, 90, 70}, clRed},
                       {Figure::Ellipse, {60, 40, 150, 110}, clGreen}};
            Form->Area->Repaint();
            ASSERT_TRUE(Case.Paint());
        }
        Figures.push_back(New);
        Events.Written = QRegion();
        Events.Given = QRegion();
        Form->Area->Repaint();
        const QRect Sent = Events.Written.boundingRect();
        if (Case.Whole) {
            EXPECT_EQ(Events.Given.subtracted(DeviceReach(NewBox, Ratio())), QRegion())
                << "sent " << Sent.x() << "," << Sent.y() << " " << Sent.width() << " x " << Sent.height();
            EXPECT_FALSE(Events.Written.isEmpty());
        } else {
            EXPECT_EQ(Events.Written, QRegion(Area.rect()));
        }
        const QImage Expected = Whole(Figures);
        ASSERT_EQ(Shown(), Expected) << Picture(Shown()) << "\nexpected" << Picture(Expected);
        if (Area.size() != QSize(W, H)) {
            ASSERT_TRUE(QtPaints([&] { Form->Area->SetBounds(0, 0, W, H); }));
        }
    }
}

// A Repaint of a window shown but not exposed yet paints nothing, and the drawing changes again before
// Qt's first paint. That paint must show the drawing as it is then. The Repaint after it must send only
// what changed since.
TEST_F(Repaint, ARepaintBeforeTheFirstExposeLeavesTheFirstPaintToDrawWhatIsThereThen) {
    auto Fresh = TRepaintForm::FromText(R"({"Name": "Fresh", "Class": "TRepaintForm",
        "Properties": {"Width": 216, "Height": 158},
        "Children": [{"Name": "Area", "Class": "TPaintBox",
            "Properties": {"Left": 0, "Top": 0, "Width": 200, "Height": 120}}]})",
                                        "fresh.json");
    std::vector<Figure> Drawing = {{Figure::Rectangle, {20, 10, 90, 70}, clRed}};
    Fresh->Area->OnPaint = [&](TObject&) { Draw(Fresh->Area->Canvas, {0, 0, W, H}, Drawing, SIZE_MAX); };
    PaintEvents FreshEvents;
    WidgetOf(*Fresh->Area).installEventFilter(&FreshEvents);
    Fresh->Show();
    ASSERT_FALSE(WidgetOf(*Fresh).windowHandle()->isExposed()) << "exposed before the event loop ran";
    Fresh->Area->Repaint();
    Drawing.push_back({Figure::Ellipse, {60, 40, 150, 110}, clGreen});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&WidgetOf(*Fresh)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FreshEvents.Written.isEmpty(); }));
    const auto ShownOf = [&] {
        const auto& Image = *static_cast<QImage*>(WidgetOf(*Fresh).backingStore()->paintDevice());
        return Image.copy(0, 0, qRound(W * Ratio()), qRound(H * Ratio()))
            .convertToFormat(QImage::Format_RGB32);
    };
    ASSERT_EQ(ShownOf(), Whole(Drawing)) << Picture(ShownOf()) << "\nexpected" << Picture(Whole(Drawing));
    Drawing.push_back({Figure::Rectangle, {150, 30, 121, 85}, clBlue});
    FreshEvents.Given = QRegion();
    Fresh->Area->Repaint();
    EXPECT_EQ(FreshEvents.Given.subtracted(DeviceReach(QRect(121, 30, 29, 55), Ratio())), QRegion());
    ASSERT_EQ(ShownOf(), Whole(Drawing)) << Picture(ShownOf()) << "\nexpected" << Picture(Whole(Drawing));
}

// A drawing that starts by covering the area with an opaque fill is painted over nothing of the form's.
// Qt fills the form's colour only under one that does not. Where Qt left it out because the last drawing
// covered the area, the paint lays the form's colour itself. Each step changes the drawing and shows it by
// a paint of the platform's own or by a Repaint. The screen must show the drawing over the form's colour,
// and the form must have painted under the area just where the step says. (Qt keeps what an opaque area
// showed when only the form is repainted: that is no paint of the area's.)
TEST_F(Repaint, QtFillsUnderTheAreaOnlyWhereItsDrawingDoesNotCoverIt) {
    Figures = {{Figure::Ellipse, {20, 10, 90, 70}, clRed}, {Figure::Rectangle, {60, 40, 150, 110}, clBlue}};
    enum class Drawing { Covering, Nothing, LeftHalf };
    Drawing Now = Drawing::Covering;
    Form->Area->OnPaint = [&](TObject&) {
        TCanvas& Canvas = Form->Area->Canvas;
        if (Now == Drawing::Covering)
            Draw(Canvas, {0, 0, W, H}, Figures, SIZE_MAX);
        if (Now == Drawing::LeftHalf) {
            Canvas.Brush.Color = clWhite;
            Canvas.FillRect({0, 0, W / 2, H});
        }
    };
    QWidget& Window = WidgetOf(*Form);
    PaintEvents UnderArea;
    Window.installEventFilter(&UnderArea);
    const QRgb FormColour = Window.palette().color(Window.backgroundRole()).rgb();
    const auto Expected = [&] {
        if (Now == Drawing::Covering)
            return Whole(Figures);
        // White, at the area's ratio; the painter works in the area's pixels.
        QImage Image = Whole({});
        QPainter Painter(&Image);
        Painter.fillRect(QRect(Now == Drawing::LeftHalf ? W / 2 : 0, 0, W, H), QColor::fromRgb(FormColour));
        return Image;
    };
    const struct {
        const char* What;
        Drawing Next;
        bool ByRepaint;
        bool FormPaintsUnder;
    } Steps[] = {
        {"a covering drawing, first shown", Drawing::Covering, true, false},
        {"a platform paint after a covering drawing", Drawing::Covering, false, false},
        {"nothing drawn where the last drawing covered the area", Drawing::Nothing, false, false},
        {"nothing drawn again", Drawing::Nothing, false, true},
        {"a covering drawing by Repaint after nothing", Drawing::Covering, true, false},
        {"half the area by Repaint after a covering drawing", Drawing::LeftHalf, true, true},
        {"a covering drawing by a platform paint after half", Drawing::Covering, false, true},
        {"nothing by Repaint after a covering drawing", Drawing::Nothing, true, true},
    };
    for (const auto& Step : Steps) {
        SCOPED_TRACE(Step.What);
        Now = Step.Next;
        UnderArea.Written = QRegion();
        if (Step.ByRepaint)
            Form->Area->Repaint();
        else
            WidgetOf(*Form->Area).repaint();
        EXPECT_EQ(UnderArea.Written.intersects(QRect(0, 0, W, H)), Step.FormPaintsUnder);
        const QImage Screen = Shown();
        const QImage Wanted = Expected().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(Screen, Wanted) << Picture(Screen) << "\nwanted\n" << Picture(Wanted);
    }
}

// Where the ratio is fractional, the area's last device column and row are only partly its own. Qt gives
// a paint the device pixels it rounds a box to, its place and its size each on their own, so a box that
// reaches the area's edge may be given a device column or row whose middle lies past it. A pixel a paint
// is given and leaves unwritten keeps what was there before: in an opaque area, the black of a new
// image. At area sizes that end in a whole, a half and other parts of a device pixel, each pixel given to
// a platform's whole paint, and to the Repaint of a figure that crosses the area's corner, must be
// written, and what the Repaint wrote must be what the whole paint writes there.
TEST_F(Repaint, WritesEveryDevicePixelItIsGivenUpToTheAreasLastColumnAndRow) {
    QWidget& Area = WidgetOf(*Form->Area);
    // Asked for anew each time: Qt may make the window's image again.
    const auto Image = [&]() -> QImage& {
        return *static_cast<QImage*>(WidgetOf(*Form).backingStore()->paintDevice());
    };
    constexpr QRgb Unwritten = 0xFFFF00FF;
    // Marks every device pixel of the area, and a few past it, as not written.
    const auto Mark = [&] {
        const QRect Device =
            QRect(0, 0, qCeil(Form->Area->Width() * Ratio()) + 3, qCeil(Form->Area->Height() * Ratio()) + 3) &
            Image().rect();
        for (int Y = Device.top(); Y <= Device.bottom(); ++Y)
            for (int X = Device.left(); X <= Device.right(); ++X)
                Image().setPixel(X, Y, Unwritten);
        Events.Written = QRegion();
        Events.Given = QRegion();
    };
    // The pixels each paint since the mark was given, by place.
    const auto Given = [&] {
        std::map<std::pair<int, int>, QRgb> Pixels;
        for (const QRect& Part : Events.Given)
            for (int Y = Part.top(); Y <= Part.bottom(); ++Y)
                for (int X = Part.left(); X <= Part.right(); ++X)
                    Pixels[{X, Y}] = Image().pixel(X, Y);
        return Pixels;
    };
    const QSize Sizes[] = {{W, H},         {W - 1, H - 1}, {W - 2, H - 2},
                           {W - 3, H - 3}, {W - 5, H - 5}, {W - 7, H - 7}};
    for (const QSize Size : Sizes) {
        SCOPED_TRACE(std::to_string(Size.width()) + " x " + std::to_string(Size.height()) + " at " +
                     std::to_string(Ratio()));
        Figures = {{Figure::Rectangle, {20, 10, 90, 70}, clRed}};
        Form->Area->SetBounds(0, 0, Size.width(), Size.height());
        Mark();
        Area.repaint();
        const auto Whole = Given();
        ASSERT_FALSE(Whole.empty());
        for (const auto& [At, Pixel] : Whole)
            ASSERT_NE(Pixel, Unwritten) << "unwritten by a whole paint at " << At.first << "," << At.second;
        // Boxes that start at each part of a device pixel.
        for (int From = 1; From <= 12; ++From) {
            Figures.push_back(
                {Figure::Rectangle,
                 {Size.width() - From, Size.height() - From, Size.width() + 6, Size.height() + 5},
                 From % 2 == 0 ? clBlue : clGreen});
            Mark();
            Form->Area->Repaint();
            const auto Repainted = Given();
            Mark();
            Area.repaint();
            const auto WholeAgain = Given();
            for (const auto& [At, Pixel] : Repainted) {
                ASSERT_NE(Pixel, Unwritten) << "unwritten by the Repaint at " << At.first << "," << At.second;
                if (const auto Found = WholeAgain.find(At); Found != WholeAgain.end()) {
                    ASSERT_EQ(Pixel, Found->second) << "at " << At.first << "," << At.second;
                }
            }
        }
    }
}

} // namespace
