// Where the built program's window opens on screens of other sizes and scales than the usual test
// screen's, each on an X server of its own, with no window manager or with one that frames the window.
#include "XSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <sstream>

namespace {

// The window's designed place, which is its frame's, and its client size, in designed pixels.
constexpr int DesignedLeft = 460;
constexpr int DesignedTop = 264;
constexpr int ClientWidth = 532;
constexpr int ClientHeight = 326;

struct Screen {
    const char* Name;
    int Width;
    int Height;
    double Scale;
    // A window manager's frame, in the server's pixels, which no scale factor changes.
    std::optional<XFramingManager::Margins> Frame{};
    // The part of the screen that a desktop's panels leave to windows, as the root window's
    // _NET_WORKAREA says; the whole screen when none is set.
    std::optional<XDisplay::Box> WorkArea{};
};

void PrintTo(const Screen& S, std::ostream* Out) {
    *Out << S.Width << "x" << S.Height << " at scale " << S.Scale;
    if (S.Frame)
        *Out << " in a frame";
    if (S.WorkArea)
        *Out << " with a work area of " << S.WorkArea->Width << "x" << S.WorkArea->Height << " at "
             << S.WorkArea->X << "," << S.WorkArea->Y;
}

// Where the window's frame starts on one axis of the screen, in the server's pixels: at its designed
// place when all of it fits there within the area left to windows, else moved just far enough, and at
// the area's start when it is larger.
int Start(int Designed, int Client, int Frame, int AreaStart, int AreaExtent, double Scale) {
    const double Place = Designed * Scale;
    const double Extent = Client * Scale + Frame;
    return static_cast<int>(
        std::lround(std::max<double>(AreaStart, std::min(Place, AreaStart + AreaExtent - Extent))));
}

class WindowPlaceTest : public testing::TestWithParam<Screen> {};

TEST_P(WindowPlaceTest, OpensAllOnTheScreenAtItsDesignedSize) {
    const Screen& S = GetParam();
    XServer Server(S.Width, S.Height);
    XDisplay Display(Server.Name());
    const XDisplay::Box Area = S.WorkArea.value_or(XDisplay::Box{0, 0, S.Width, S.Height});
    if (S.WorkArea)
        Display.SetWorkArea(Area);
    std::optional<XFramingManager> Manager;
    if (S.Frame)
        Manager.emplace(Server.Name(), *S.Frame);
    const XFramingManager::Margins Frame = S.Frame.value_or(XFramingManager::Margins{0, 0, 0, 0});
    std::ostringstream Scale;
    Scale << S.Scale;
    Program Run(std::vector<std::string>{PELLANDOR_EXECUTABLE}, Server.Name(),
                std::vector<std::pair<std::string, std::string>>{{"QT_SCALE_FACTOR", Scale.str()}});
    const XDisplay::Box Expected{
        Start(DesignedLeft, ClientWidth, Frame.Left + Frame.Right, Area.X, Area.Width, S.Scale) + Frame.Left,
        Start(DesignedTop, ClientHeight, Frame.Top + Frame.Bottom, Area.Y, Area.Height, S.Scale) + Frame.Top,
        static_cast<int>(std::lround(ClientWidth * S.Scale)),
        static_cast<int>(std::lround(ClientHeight * S.Scale))};
    XWindowId Window = 0;
    WaitUntil([&] {
        if (Manager)
            Manager->Handle();
        Window = Display.Find("Pellandor - Shapes");
        return Window != 0 && Display.Geometry(Window) == Expected;
    });
    ASSERT_NE(Window, 0u) << "no window titled \"Pellandor - Shapes\" appeared";
    if (Manager)
        Manager->Settle(Window);
    const XDisplay::Box Shown = Display.Geometry(Window);
    EXPECT_EQ(Shown.X, Expected.X);
    EXPECT_EQ(Shown.Y, Expected.Y);
    EXPECT_EQ(Shown.Width, Expected.Width);
    EXPECT_EQ(Shown.Height, Expected.Height);
    if (!Manager)
        return;
    // Once framed and placed, where the window stands is its user's: dragged partly off, it stays there.
    const int DraggedLeft = -Expected.Width / 2;
    const int DraggedTop = Frame.Top;
    Manager->Drag(Window, DraggedLeft, DraggedTop);
    Manager->Settle(Window);
    const XDisplay::Box Dragged = Display.Geometry(Window);
    EXPECT_EQ(Dragged.X, DraggedLeft + Frame.Left);
    EXPECT_EQ(Dragged.Y, DraggedTop + Frame.Top);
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
};

INSTANTIATE_TEST_SUITE_P(Screens, WindowPlaceTest, testing::ValuesIn(Screens),
                         [](const testing::TestParamInfo<Screen>& Info) {
                             return std::string(Info.param.Name);
                         });

} // namespace
