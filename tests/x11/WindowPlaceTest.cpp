// Where the built program's window opens on screens of other sizes and scales than the usual test
// screen's, each on an X server of its own.
#include "XSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
};

void PrintTo(const Screen& S, std::ostream* Out) {
    *Out << S.Width << "x" << S.Height << " at scale " << S.Scale;
}

// Where the window starts on one axis of the screen, in the server's pixels: at its designed place when
// all of it fits there, else moved back just far enough, and at the screen's edge when it is larger.
int Start(int Designed, int Client, int ScreenExtent, double Scale) {
    const double Place = Designed * Scale;
    const double Extent = Client * Scale;
    return static_cast<int>(
        std::lround(Place + Extent <= ScreenExtent ? Place : std::max(0.0, ScreenExtent - Extent)));
}

class WindowPlaceTest : public testing::TestWithParam<Screen> {};

TEST_P(WindowPlaceTest, OpensAllOnTheScreenAtItsDesignedSize) {
    const Screen& S = GetParam();
    XServer Server(S.Width, S.Height);
    XDisplay Display(Server.Name());
    std::ostringstream Scale;
    Scale << S.Scale;
    Program Run(std::vector<std::string>{PELLANDOR_EXECUTABLE}, Server.Name(),
                std::vector<std::pair<std::string, std::string>>{{"QT_SCALE_FACTOR", Scale.str()}});
    const XDisplay::Box Expected{Start(DesignedLeft, ClientWidth, S.Width, S.Scale),
                                 Start(DesignedTop, ClientHeight, S.Height, S.Scale),
                                 static_cast<int>(std::lround(ClientWidth * S.Scale)),
                                 static_cast<int>(std::lround(ClientHeight * S.Scale))};
    XWindowId Window = 0;
    WaitUntil([&] {
        Window = Display.Find("Pellandor - Shapes");
        return Window != 0 && Display.Geometry(Window) == Expected;
    });
    ASSERT_NE(Window, 0u) << "no window titled \"Pellandor - Shapes\" appeared";
    const XDisplay::Box Shown = Display.Geometry(Window);
    EXPECT_EQ(Shown.X, Expected.X);
    EXPECT_EQ(Shown.Y, Expected.Y);
    EXPECT_EQ(Shown.Width, Expected.Width);
    EXPECT_EQ(Shown.Height, Expected.Height);
}

// With no window manager there is no frame: the window itself stands where its frame would. The
// usual test screen, where the window fits at its designed place, is ProgramWindowTest's.
const Screen Screens[] = {
    {"Tiny", 200, 150, 1},
    {"Narrow", 400, 700, 1},
    {"ShortOfTheRightEdge", 900, 700, 1},
    {"SmallAtScaleTwo", 1280, 1024, 2},
    {"SmallAtScaleOneAndAHalf", 1280, 1024, 1.5},
    {"LargeAtScaleTwo", 2560, 1600, 2},
};

INSTANTIATE_TEST_SUITE_P(Screens, WindowPlaceTest, testing::ValuesIn(Screens),
                         [](const testing::TestParamInfo<Screen>& Info) {
                             return std::string(Info.param.Name);
                         });

} // namespace
