// Where the built program's window opens on screens of other sizes and scales than the usual test
// screen's, each on an X server of its own. Each runs with no window manager, with one of the tests' own
// that frames the window, or under a manager that users run.
#include "WindowFacts.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <sstream>

namespace {

using namespace WindowFacts;

struct Screen {
    const char* Name;
    int Width;
    int Height;
    double Scale;
    // A window manager's frame, in the server's pixels, which no scale factor changes.
    std::optional<XFramingManager::Margins> Frame{};
    // The part of the screen that a desktop's panels leave to windows, as the root window's
    // _NET_WORKAREA says; the whole screen when none is set. Under a manager that users run, a panel
    // leaves it.
    std::optional<XDisplay::Box> WorkArea{};
    // A window manager that users run, by its command, which draws a frame of its own.
    const char* Manager{};
};

void PrintTo(const Screen& S, std::ostream* Out) {
    *Out << S.Width << "x" << S.Height << " at scale " << S.Scale;
    if (S.Frame)
        *Out << " in a frame";
    if (S.Manager)
        *Out << " under " << S.Manager;
    if (S.WorkArea)
        *Out << " with a work area of " << S.WorkArea->Width << "x" << S.WorkArea->Height << " at "
             << S.WorkArea->X << "," << S.WorkArea->Y;
}

// Where the window's frame starts on one axis of the screen, in the server's pixels. It is at its
// designed place when all of it fits there within the area left to windows, else moved just far enough.
// It is at the area's start when the frame is larger than the area.
int Start(int Designed, int Client, int Frame, int AreaStart, int AreaExtent, double Scale) {
    const double Place = Designed * Scale;
    const double Extent = Client * Scale + Frame;
    return static_cast<int>(
        std::lround(std::max<double>(AreaStart, std::min(Place, AreaStart + AreaExtent - Extent))));
}

class WindowPlaceTest : public testing::TestWithParam<Screen> {};

TEST_P(WindowPlaceTest, OpensAllOnTheScreenAtItsDesignedSize) {
    const Screen& S = GetParam();
    if (S.Manager && !XWindowManager::Installed(S.Manager))
        GTEST_SKIP() << S.Manager << " is not installed (Debian package " << S.Manager << ")";
    XServer Server(S.Width, S.Height);
    XDisplay Display(Server.Name());
    const XDisplay::Box Area = S.WorkArea.value_or(XDisplay::Box{0, 0, S.Width, S.Height});
    std::optional<XFramingManager> Manager;
    if (S.Frame)
        Manager.emplace(Server.Name(), *S.Frame);
    std::optional<XWindowManager> Desktop;
    if (S.Manager)
        Desktop.emplace(Server.Name(), S.Manager);
    // Under a manager that users run, a panel's struts make the work area, which the manager then says.
    if (S.WorkArea && !Desktop)
        Display.SetWorkArea(Area);
    if (S.WorkArea && Desktop) {
        Display.Panel(Area);
        ASSERT_TRUE(WaitUntil([&] { return Display.WorkArea() == Area; }))
            << S.Manager << " never left the panel's part of the screen out of the work area";
    }
    std::ostringstream Scale;
    Scale << S.Scale;
    Program Run(std::vector<std::string>{PELLANDOR_EXECUTABLE}, Server.Name(),
                std::vector<std::pair<std::string, std::string>>{{"QT_SCALE_FACTOR", Scale.str()}});
    // A manager that users run says what frame it drew only once it has framed the window.
    XWindowId Window = 0;
    XFramingManager::Margins Frame = S.Frame.value_or(XFramingManager::Margins{0, 0, 0, 0});
    const auto Framed = [&] {
        if (!Desktop)
            return true;
        const std::optional<XDisplay::Margins> Extents = Display.FrameExtents(Window);
        if (Extents)
            Frame = *Extents;
        return Extents.has_value();
    };
    const auto ExpectedFor = [&](const XFramingManager::Margins& Around) {
        return XDisplay::Box{
            Start(DesignedLeft, ClientWidth, Around.Left + Around.Right, Area.X, Area.Width, S.Scale) +
                Around.Left,
            Start(DesignedTop, ClientHeight, Around.Top + Around.Bottom, Area.Y, Area.Height, S.Scale) +
                Around.Top,
            static_cast<int>(std::lround(ClientWidth * S.Scale)),
            static_cast<int>(std::lround(ClientHeight * S.Scale))};
    };
    // At a scale of 2 the window stands on whole pixels of its own, each two of the server's. In a frame
    // an odd number of the server's pixels wide or high, where the frame alone would stand can be out of
    // its reach by one pixel of the server's.
    const auto Slack = [&] {
        const auto OffTheGrid = [&](int Pixels) { return std::fmod(Pixels, S.Scale) != 0; };
        return OffTheGrid(Frame.Left) || OffTheGrid(Frame.Top) ? static_cast<int>(std::ceil(S.Scale)) - 1 : 0;
    };
    const auto Near = [&](const XDisplay::Box& Shown, const XDisplay::Box& Expected) {
        return std::abs(Shown.X - Expected.X) <= Slack() && std::abs(Shown.Y - Expected.Y) <= Slack() &&
               Shown.Width == Expected.Width && Shown.Height == Expected.Height;
    };
    WaitUntil([&] {
        if (Manager)
            Manager->Handle();
        Window = Display.Find(Title);
        return Window != 0 && Framed() && Near(Display.Geometry(Window), ExpectedFor(Frame));
    });
    ASSERT_NE(Window, 0u) << "no window titled \"" << Title << "\" appeared";
    ASSERT_TRUE(Framed()) << S.Manager << " never said what frame it put around the window";
    if (Manager)
        Manager->Settle(Window);
    if (Desktop)
        Desktop->Settle(Window);
    const XDisplay::Box Expected = ExpectedFor(Frame);
    const XDisplay::Box Shown = Display.Geometry(Window);
    EXPECT_NEAR(Shown.X, Expected.X, Slack());
    EXPECT_NEAR(Shown.Y, Expected.Y, Slack());
    EXPECT_EQ(Shown.Width, Expected.Width);
    EXPECT_EQ(Shown.Height, Expected.Height);
    // Where frame and all fit the area, all of them are in it.
    if (Expected.Width + Frame.Left + Frame.Right <= Area.Width &&
        Expected.Height + Frame.Top + Frame.Bottom <= Area.Height) {
        EXPECT_GE(Shown.X - Frame.Left, Area.X);
        EXPECT_GE(Shown.Y - Frame.Top, Area.Y);
        EXPECT_LE(Shown.X + Shown.Width + Frame.Right, Area.X + Area.Width);
        EXPECT_LE(Shown.Y + Shown.Height + Frame.Bottom, Area.Y + Area.Height);
    }
    if (!Manager && !Desktop)
        return;
    // Once framed and placed, where the window stands is its user's: dragged partly off, it stays there.
    const int DraggedLeft = -Expected.Width / 2;
    const int DraggedTop = Frame.Top;
    if (Manager) {
        Manager->Drag(Window, DraggedLeft, DraggedTop);
        Manager->Settle(Window);
    } else {
        // A user's drag of the title bar, from its middle, in steps, as a hand moves it. A manager that
        // takes the pointer only once the drag has begun misses the motion before that: the hand moves
        // on a little at the end, as a user's does, until the window has followed.
        const int FromX = Shown.X + Shown.Width / 2;
        const int FromY = Shown.Y - Frame.Top / 2;
        const int ByX = DraggedLeft - (Shown.X - Frame.Left);
        const int ByY = DraggedTop - (Shown.Y - Frame.Top);
        Display.MoveTo(FromX, FromY);
        Display.Button(1, true);
        for (int Step = 1; Step <= 8; ++Step)
            Display.MoveTo(FromX + ByX * Step / 8, FromY + ByY * Step / 8);
        int Polls = 0;
        WaitUntil([&] {
            const XDisplay::Box Now = Display.Geometry(Window);
            if (std::abs(Now.X - (Shown.X + ByX)) <= Slack() && std::abs(Now.Y - (Shown.Y + ByY)) <= Slack())
                return true;
            if (++Polls % 20 == 0) {
                Display.MoveTo(FromX + ByX + 1, FromY + ByY + 1);
                Display.MoveTo(FromX + ByX, FromY + ByY);
            }
            return false;
        });
        Display.Button(1, false);
        Desktop->Settle(Window);
    }
    const XDisplay::Box Dragged = Display.Geometry(Window);
    EXPECT_NEAR(Dragged.X, DraggedLeft + Frame.Left, Slack());
    EXPECT_NEAR(Dragged.Y, DraggedTop + Frame.Top, Slack());
}

// The frame that the window's designed place and size count.
constexpr XFramingManager::Margins DesignersFrame{8, 30, 8, 8};

// With no window manager there is no frame: the window itself stands where its frame would. The
// usual test screen, where the window fits at its designed place, is ProgramWindowTest's.
const Screen Screens[] = {
    {"Tiny", 200, 150, 1},
    {"Narrow", 400, 700, 1},
    {"ShortOfTheRightEdge", 900, 700, 1},
    {"SmallAtScaleTwo", 1280, 1024, 2},
    {"SmallAtScaleOneAndAHalf", 1280, 1024, 1.5},
    {"LargeAtScaleTwo", 2560, 1600, 2},
    // A frame that Qt learns of only once the window shows. On the first screen the window alone would
    // fit at its designed place, but not in its frame.
    {"FramedShortOfTheRightEdge", 1000, 700, 1, DesignersFrame},
    {"FramedSmallAtScaleTwo", 1900, 1300, 2, DesignersFrame},
    {"FramedTiny", 200, 150, 1, DesignersFrame},
    // A desktop's panels, which a window must not open under, though the whole of it would fit the
    // screen at its designed place.
    {"UnderATopPanel", 1024, 768, 1, std::nullopt, XDisplay::Box{0, 300, 1024, 468}},
    {"BesideARightPanel", 1024, 768, 1, std::nullopt, XDisplay::Box{0, 0, 900, 768}},
    {"FramedAboveABottomPanel", 1024, 768, 1, DesignersFrame, XDisplay::Box{0, 0, 1024, 560}},
    // Managers that users run, each with a frame of its own: screens on which the window fits, in its
    // frame, only short of its designed place, to the right and below.
    {"OpenboxShortOfTheRightAndBottomEdges", 980, 620, 1, std::nullopt, std::nullopt, "openbox"},
    {"MetacityShortOfTheRightAndBottomEdges", 980, 620, 1, std::nullopt, std::nullopt, "metacity"},
    {"OpenboxSmallAtScaleTwo", 1900, 1300, 2, std::nullopt, std::nullopt, "openbox"},
    {"MetacitySmallAtScaleTwo", 1900, 1300, 2, std::nullopt, std::nullopt, "metacity"},
    // And a panel of the test's own, a dock whose struts the manager turns into the work area.
    {"OpenboxAboveABottomPanel", 1024, 768, 1, std::nullopt, XDisplay::Box{0, 0, 1024, 560}, "openbox"},
    {"MetacityAboveABottomPanel", 1024, 768, 1, std::nullopt, XDisplay::Box{0, 0, 1024, 560}, "metacity"},
};

INSTANTIATE_TEST_SUITE_P(Screens, WindowPlaceTest, testing::ValuesIn(Screens),
                         [](const testing::TestParamInfo<Screen>& Info) {
                             return std::string(Info.param.Name);
                         });

} // namespace
