// The built program on a real X server, driven with real input and looked at through the server.
#include "Hex.h"
#include "WindowFacts.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace WindowFacts;

class ProgramWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Server = std::make_unique<XServer>();
        Screen = std::make_unique<XDisplay>(Server->Name());
    }
    static void TearDownTestSuite() {
        Screen.reset();
        Server.reset();
    }

    // Starts the program and waits for its window to show a white drawing area, as a user would.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_TRUE(WaitUntil([&] { return AllWhite(Area()); })) << "the drawing area never turned white";
        TakeFocus();
    }

    void TearDown() override { Run.reset(); }

    // What a window manager does to the window, and the test does here, where there is none. It gives it
    // the keyboard focus, as a click-to-focus desktop does on its first click. It frames it, and asks it
    // to close, as a close button does.
    virtual void TakeFocus() { Screen->Focus(Window); }
    virtual XDisplay::Margins Frame() const { return {0, 0, 0, 0}; }
    virtual void Close() { Screen->RequestClose(Window); }

    // The cases in which a window manager has a part, which run under managers that users run too.
    void OpensAtItsDesignedPlaceAndSizeWithItsTitleAndIconCase();
    void TheKeyboardChoosesEveryKindAndColourCase();
    void TheWheelChangesOnlyTheListWithTheFocusCase();
    void TheWindowManagersCloseEndsTheProgramWithStatusZeroCase();

    // The drawing area as the X server shows it: the window below the bar.
    Picture Area() const {
        const Picture Whole = Screen->Capture(Window);
        return Whole.Part(0, BarHeight, Whole.Width, Whole.Height - BarHeight);
    }

    static bool AllWhite(const Picture& Image) {
        return std::all_of(Image.Pixels.begin(), Image.Pixels.end(),
                           [](std::uint32_t P) { return P == White; });
    }

    // A drag between two points of the drawing area; waits until the area shows Pixel at (X, Y).
    void DragAndSee(int X1, int Y1, int X2, int Y2, int X, int Y, std::uint32_t Pixel, unsigned Button = 1) {
        Screen->Drag(Window, X1, Y1 + BarHeight, X2, Y2 + BarHeight, Button);
        EXPECT_TRUE(WaitUntil([&] { return Area().At(X, Y) == Pixel; }))
            << "after a drag from " << X1 << "," << Y1 << " to " << X2 << "," << Y2 << ", " << X << "," << Y
            << " shows " << Hex(Area().At(X, Y)) << ", not " << Hex(Pixel);
    }

    // Starts the program again with QT_SCALE_FACTOR at Factor; waits for its window Width device pixels
    // across.
    void RestartAtScale(const std::string& Factor, int Width) {
        Run.reset();
        ASSERT_NO_FATAL_FAILURE(
            Start({.Environment = {{"QT_SCALE_FACTOR", Factor}},
                   .Ready = [&](XWindowId Shown) { return Screen->Geometry(Shown).Width == Width; }}))
            << "a window " << Width << " pixels across";
    }

    // The program on the suite's server, and its window once it is ready.
    void Start(const WindowStart& How = {}) {
        StartedWindow Started = StartWindow(*Screen, Server->Name(), {PELLANDOR_EXECUTABLE}, How);
        Run = std::move(Started.Run);
        Window = Started.Window;
        ASSERT_NE(Window, 0u) << Started.Missing;
    }

    inline static std::unique_ptr<XServer> Server;
    inline static std::unique_ptr<XDisplay> Screen;
    std::unique_ptr<Program> Run;
    XWindowId Window{};
};

// The same window under a window manager that users run, which the case starts on the suite's server.
// The manager frames the window, gives it the focus and closes it through its own close, with nothing
// of the test's in between.
class ProgramWindowUnderManagerTest : public ProgramWindowTest,
                                      public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        if (!XWindowManager::Installed(GetParam()))
            GTEST_SKIP() << GetParam() << " is not installed (Debian package " << GetParam() << ")";
        Manager = std::make_unique<XWindowManager>(Server->Name(), GetParam());
        ProgramWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitUntil([&] { return Screen->FrameExtents(Window).has_value(); }))
            << GetParam() << " never said what frame it put around the window";
    }

    void TearDown() override {
        ProgramWindowTest::TearDown();
        Manager.reset();
    }

    void TakeFocus() override {
        ASSERT_TRUE(WaitUntil([&] { return Screen->Focused() == Window; }))
            << GetParam() << " never gave the new window the keyboard focus";
    }
    XDisplay::Margins Frame() const override { return Screen->FrameExtents(Window).value(); }
    void Close() override { Manager->Close(Window); }

    std::unique_ptr<XWindowManager> Manager;
};

void ProgramWindowTest::OpensAtItsDesignedPlaceAndSizeWithItsTitleAndIconCase() {
    const XDisplay::Box Box = Screen->Geometry(Window);
    const XDisplay::Margins Around = Frame();
    EXPECT_EQ(Box.Width, ClientWidth);
    EXPECT_EQ(Box.Height, ClientHeight);
    EXPECT_EQ(Box.X - Around.Left, DesignedLeft)
        << "the frame stands at the designed place; with no window manager, the window itself does";
    EXPECT_EQ(Box.Y - Around.Top, DesignedTop);
    EXPECT_EQ(Screen->Title(Window), Title);
    EXPECT_EQ(Screen->IconSize(Window), (std::pair<long, long>{32, 32}));
}

// Each case below that a window manager has a part in, with no manager and under each manager.
TEST_F(ProgramWindowTest, OpensAtItsDesignedPlaceAndSizeWithItsTitleAndIcon) {
    OpensAtItsDesignedPlaceAndSizeWithItsTitleAndIconCase();
}
TEST_P(ProgramWindowUnderManagerTest, OpensAtItsDesignedPlaceAndSizeWithItsTitleAndIcon) {
    OpensAtItsDesignedPlaceAndSizeWithItsTitleAndIconCase();
}
TEST_F(ProgramWindowTest, TheKeyboardChoosesEveryKindAndColour) {
    TheKeyboardChoosesEveryKindAndColourCase();
}
TEST_P(ProgramWindowUnderManagerTest, TheKeyboardChoosesEveryKindAndColour) {
    TheKeyboardChoosesEveryKindAndColourCase();
}
TEST_F(ProgramWindowTest, TheWheelChangesOnlyTheListWithTheFocus) {
    TheWheelChangesOnlyTheListWithTheFocusCase();
}
TEST_P(ProgramWindowUnderManagerTest, TheWheelChangesOnlyTheListWithTheFocus) {
    TheWheelChangesOnlyTheListWithTheFocusCase();
}
TEST_F(ProgramWindowTest, TheWindowManagersCloseRequestEndsTheProgramWithStatusZero) {
    TheWindowManagersCloseEndsTheProgramWithStatusZeroCase();
}
TEST_P(ProgramWindowUnderManagerTest, TheWindowManagersCloseEndsTheProgramWithStatusZero) {
    TheWindowManagersCloseEndsTheProgramWithStatusZeroCase();
}

// Two managers that Debian packages and users run, each of its own kind: Openbox frames thinly and
// honours a window's own place, Metacity draws a deep title bar and keeps windows on the screen itself.
INSTANTIATE_TEST_SUITE_P(Managers, ProgramWindowUnderManagerTest, testing::Values("openbox", "metacity"),
                         [](const testing::TestParamInfo<const char*>& Info) {
                             return std::string(Info.param);
                         });

TEST_F(ProgramWindowTest, TheBarIsThirtyThreePixelsHighAndTheDrawingAreaStartsWhite) {
    const Picture Whole = Screen->Capture(Window);
    // The bar's raised edge is lit along its top; below that it is the desktop's button face.
    for (int Y = 1; Y < BarHeight; ++Y)
        for (const int X : {10, 300, 520})
            EXPECT_NE(Whole.At(X, Y), White) << "the bar at " << X << "," << Y;
    const Picture Drawing = Area();
    EXPECT_EQ(Drawing.Width, AreaWidth);
    EXPECT_EQ(Drawing.Height, AreaHeight);
    EXPECT_TRUE(AllWhite(Drawing));
}

TEST_F(ProgramWindowTest, AFirstDragDrawsARedEllipseInItsBox) {
    DragAndSee(100, 60, 201, 141, 150, 100, Red);
    const Picture Drawing = Area();
    EXPECT_EQ(Drawing.At(100, 100), Black) << "the outline reaches the box's left side";
    EXPECT_EQ(Drawing.At(200, 100), Black) << "and its right side";
    EXPECT_EQ(Drawing.At(150, 60), Black) << "and its top";
    EXPECT_EQ(Drawing.At(150, 140), Black) << "and its bottom";
    EXPECT_EQ(Drawing.At(101, 61), White) << "an ellipse leaves the box's corners";
    EXPECT_EQ(Drawing.At(99, 100), White) << "and nothing outside its box";
    EXPECT_EQ(Drawing.At(201, 100), White);
}

// Each kind and colour, chosen with the keyboard as a user would: the kind list starts with the focus,
// Tab moves between the two lists, Home and the arrow keys pick items.
void ProgramWindowTest::TheKeyboardChoosesEveryKindAndColourCase() {
    const struct {
        int Kind;
        int Colour;
        std::uint32_t Fill;
        bool Rectangle;
    } Cases[] = {{1, 0, Red, true}, {0, 1, Green, false}, {1, 2, Blue, true}, {0, 3, Black, false}};
    int Left = 10;
    for (const auto& Case : Cases) {
        const auto Choose = [&](int Index) {
            Screen->Tap("Home");
            for (int Down = 0; Down < Index; ++Down)
                Screen->Tap("Down");
            Screen->Tap("Tab");
        };
        Choose(Case.Kind);
        Choose(Case.Colour);
        DragAndSee(Left, 20, Left + 60, 80, Left + 30, 50, Case.Fill);
        EXPECT_EQ(Area().At(Left, 20), Case.Rectangle ? Black : White)
            << "the box's corner, kind " << Case.Kind;
        Left += 80;
    }
}

// A wheel turned over a list on the way to the drawing area changes nothing: only the kind list, which
// has the keyboard focus, takes the wheel.
void ProgramWindowTest::TheWheelChangesOnlyTheListWithTheFocusCase() {
    const XDisplay::Box Box = Screen->Geometry(Window);
    const auto TurnDownOver = [&](int X, int Y) {
        Screen->MoveTo(Box.X + X, Box.Y + Y);
        Screen->Button(5, true);
        Screen->Button(5, false);
    };
    TurnDownOver(ColourListLeft + ListWidth / 2,
                 ListTop + ListHeight / 2); // the colour list, which has no focus
    DragAndSee(20, 20, 80, 80, 50, 50, Red);
    EXPECT_EQ(Area().At(20, 20), White) << "still an ellipse, in red: neither list changed";
    TurnDownOver(KindListLeft + ListWidth / 2, ListTop + ListHeight / 2); // the kind list
    DragAndSee(120, 20, 180, 80, 150, 50, Red);
    EXPECT_EQ(Area().At(120, 20), Black) << "a rectangle: the kind list took the wheel";
}

TEST_F(ProgramWindowTest, AReversedDragDrawsTheSamePixels) {
    DragAndSee(20, 30, 100, 100, 60, 65, Red);
    DragAndSee(300, 100, 220, 30, 260, 65, Red);
    EXPECT_TRUE(Area().Part(20, 30, 80, 70) == Area().Part(220, 30, 80, 70));
}

TEST_F(ProgramWindowTest, AnyButtonWithShiftHeldDraws) {
    DragAndSee(20, 20, 80, 80, 50, 50, Red, 3);    // right
    DragAndSee(120, 20, 180, 80, 150, 50, Red, 2); // middle
    Screen->Key("Shift_L", true);
    DragAndSee(220, 20, 280, 80, 250, 50, Red, 1);
    Screen->Key("Shift_L", false);
}

TEST_F(ProgramWindowTest, AReleaseOutsideTheWindowStillAddsTheShape) {
    Screen->Tap("Down"); // a rectangle, which fills to the corner it is cut at
    const XDisplay::Box Box = Screen->Geometry(Window);
    Screen->MoveTo(Box.X + 400, Box.Y + BarHeight + 200);
    Screen->Button(1, true);
    Screen->MoveTo(Box.X + 700, Box.Y + 500);
    Screen->MoveTo(1270, 1010);
    Screen->Button(1, false);
    EXPECT_TRUE(WaitUntil([&] { return Area().At(531, 292) == Red; }))
        << "the rectangle runs out of the area";
    EXPECT_EQ(Area().At(400, 292), Black) << "its left side, cut off at the bottom";
}

TEST_F(ProgramWindowTest, ANewerShapeCoversAnOlderOne) {
    DragAndSee(50, 50, 200, 150, 120, 100, Red);
    Screen->Tap("Down");
    Screen->Tap("Tab");
    Screen->Tap("Down");
    Screen->Tap("Down");
    DragAndSee(100, 80, 260, 200, 120, 100, Blue);
    EXPECT_EQ(Area().At(70, 100), Red) << "the older shape where the newer one does not reach";
}

TEST_F(ProgramWindowTest, AResizeKeepsTheBarAndPaintsTheNewPartWhiteWithTheShapesThatCrossIt) {
    Screen->Tap("Down");
    DragAndSee(400, 150, 700, 400, 450, 200, Red);
    Screen->Resize(Window, 800, 500);
    ASSERT_TRUE(WaitUntil([&] {
        return Screen->Geometry(Window).Width == 800 && Area().At(650, 300) == Red;
    })) << "the part of the rectangle beyond the old edge never appeared";
    const Picture Whole = Screen->Capture(Window);
    EXPECT_NE(Whole.At(790, 15), White) << "the bar runs across the new width";
    EXPECT_EQ(Whole.At(790, BarHeight + 2), White) << "the drawing starts right below it";
    EXPECT_EQ(Area().At(699, 300), Black) << "the rectangle's right side";
    EXPECT_EQ(Area().At(750, 450), White);
    EXPECT_EQ(Area().At(420, 399), Black) << "its bottom side";
}

TEST_F(ProgramWindowTest, UncoveringPartOfTheDrawingRestoresItExactly) {
    DragAndSee(50, 50, 250, 200, 150, 120, Red);
    const Picture Before = Area();
    const XDisplay::Box Box = Screen->Geometry(Window);
    const XWindowId Cover = Screen->Cover(Box.X + 100, Box.Y + BarHeight + 100, 200, 150);
    ASSERT_TRUE(WaitUntil([&] { return Area().At(150, 120) == Black; })) << "the cover never showed";
    Screen->Destroy(Cover);
    EXPECT_TRUE(WaitUntil([&] { return Area() == Before; }))
        << "the uncovered part did not come back as it was";
}

// On a screen scaled by 2 the window, its bar and its shapes take twice the pixels each way, and a
// drag's corners land where the pointer was.
TEST_F(ProgramWindowTest, AtScaleFactorTwoEverythingCoversTwiceThePixels) {
    RestartAtScale("2", 2 * ClientWidth);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Screen->Geometry(Window).Height, 2 * ClientHeight);
    const auto Drawing = [&] {
        return Screen->Capture(Window, 0, 2 * BarHeight, 2 * AreaWidth, 2 * AreaHeight);
    };
    ASSERT_TRUE(WaitUntil([&] { return AllWhite(Drawing()); }));
    EXPECT_NE(Screen->Capture(Window).At(20, 2 * BarHeight - 3), White) << "the bar is 66 pixels high";
    Screen->Focus(Window);
    Screen->Tap("Down");
    Screen->Drag(Window, 200, 2 * BarHeight + 120, 402, 2 * BarHeight + 282); // (100, 60) to (201, 141)
    ASSERT_TRUE(WaitUntil([&] { return Drawing().At(300, 200) == Red; }));
    const Picture Area = Drawing();
    for (const int X : {200, 201, 400, 401})
        EXPECT_EQ(Area.At(X, 200), Black) << "a side two pixels wide at " << X;
    EXPECT_EQ(Area.At(202, 200), Red);
    EXPECT_EQ(Area.At(199, 200), White);
    EXPECT_EQ(Area.At(402, 200), White);
    for (const int Y : {120, 121, 280, 281})
        EXPECT_EQ(Area.At(300, Y), Black) << "top or bottom at " << Y;
    EXPECT_EQ(Area.At(300, 119), White);
    EXPECT_EQ(Area.At(300, 282), White);
}

// Where a logical pixel spans several device pixels, a press or release on any of them is in that
// logical pixel. So a rectangle dragged between the last device pixels of two logical pixels is the one
// dragged between their first.
TEST_F(ProgramWindowTest, AtAFractionalOrWholeScaleEachDevicePixelIsInTheLogicalPixelThatHoldsIt) {
    const struct {
        const char* Factor;
        double Scale;
        int Width;
    } Cases[] = {{"2", 2.0, 2 * ClientWidth}, {"1.5", 1.5, ClientWidth * 3 / 2}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string("at scale ") + Case.Factor);
        RestartAtScale(Case.Factor, Case.Width);
        if (HasFatalFailure())
            return;
        const auto Device = [&](int Logical) { return Logical * Case.Scale; };
        const auto First = [&](int Logical) { return static_cast<int>(std::ceil(Device(Logical))); };
        const auto Last = [&](int Logical) { return static_cast<int>(std::ceil(Device(Logical + 1))) - 1; };
        const auto Drawing = [&] { return Screen->Capture(Window); };
        ASSERT_TRUE(WaitUntil([&] { return Drawing().At(Case.Width / 2, First(200)) == White; }));
        Screen->Focus(Window);
        Screen->Tap("Down");
        // Corners in the window's logical pixels, even ones: at 1.5 an odd one holds a single device pixel,
        // on its left part. The second rectangle lies a whole number of device pixels to the right.
        const int Left = 100, Top = BarHeight + 61, Right = 160, Bottom = BarHeight + 121, Apart = 200;
        Screen->Drag(Window, First(Left), First(Top), First(Right), First(Bottom));
        Screen->Drag(Window, Last(Left + Apart), Last(Top), Last(Right + Apart), Last(Bottom));
        const int Middle = First((Top + Bottom) / 2);
        ASSERT_TRUE(WaitUntil([&] {
            return Drawing().At(First(Left + 30), Middle) == Red &&
                   Drawing().At(First(Left + Apart + 30), Middle) == Red;
        })) << "the two rectangles never showed";
        const Picture Whole = Drawing();
        const int X = First(Left - 4), Y = First(Top - 4), W = First(Right + 4) - X,
                  H = First(Bottom + 4) - Y;
        const Picture Reference = Whole.Part(X, Y, W, H);
        const Picture Moved = Whole.Part(X + static_cast<int>(Device(Apart)), Y, W, H);
        // Where the sides lie: the first and last pixel not white across the middle, then down it.
        const auto Sides = [](const Picture& Box) {
            std::vector<int> Across, Down;
            for (int At = 0; At < Box.Width; ++At)
                if (Box.At(At, Box.Height / 2) != White)
                    Across.push_back(At);
            for (int At = 0; At < Box.Height; ++At)
                if (Box.At(Box.Width / 2, At) != White)
                    Down.push_back(At);
            return std::vector<int>{Across.front(), Across.back(), Down.front(), Down.back()};
        };
        EXPECT_EQ(Sides(Moved), Sides(Reference)) << "left, right, top and bottom, pressed and released on "
                                                     "the last device pixels, against the first";
        EXPECT_TRUE(Moved == Reference);
    }
}

void ProgramWindowTest::TheWindowManagersCloseEndsTheProgramWithStatusZeroCase() {
    DragAndSee(20, 20, 80, 80, 50, 50, Red);
    Close();
    EXPECT_EQ(Run->WaitForExit(std::chrono::seconds(10)), 0);
}

} // namespace
