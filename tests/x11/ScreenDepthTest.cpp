// The program on X screens of every depth Qt paints, 15 bits a pixel up to 30: it starts, and its
// window shows the colours it draws with, as near as the screen can hold them.
#include "Hex.h"
#include "WindowFacts.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace std::chrono_literals;
using namespace WindowFacts;

struct Depth {
    int Bits;
    // How far a channel read back may lie from the colour drawn: a step of the screen's narrowest
    // channel.
    int Tolerance;
};

void PrintTo(const Depth& Case, std::ostream* Out) {
    *Out << Case.Bits << " bits";
}

bool Near(std::uint32_t Shown, std::uint32_t Drawn, int Tolerance) {
    for (const int Shift : {0, 8, 16})
        if (std::abs(static_cast<int>((Shown >> Shift) & 0xFF) - static_cast<int>((Drawn >> Shift) & 0xFF)) >
            Tolerance)
            return false;
    return true;
}

class ScreenDepth : public testing::TestWithParam<Depth> {};

// Each colour of the list, chosen with the keyboard, fills an ellipse outlined in black on white.
TEST_P(ScreenDepth, TheProgramStartsAndShowsEachColourItDraws) {
    const Depth Case = GetParam();
    XServer Server(1280, 800, Case.Bits);
    XDisplay Screen(Server.Name());
    const StartedWindow Started =
        StartWindow(Screen, Server.Name(), {PELLANDOR_EXECUTABLE}, {.KeepErrors = true});
    ASSERT_NE(Started.Window, 0u) << Started.Missing;
    Program& Run = *Started.Run;
    const XWindowId Window = Started.Window;
    const auto At = [&](int X, int Y) { return Screen.Capture(Window, X, BarHeight + Y, 1, 1).At(0, 0); };
    ASSERT_TRUE(WaitUntil([&] { return Near(At(260, 280), White, Case.Tolerance); }))
        << "the drawing area did not turn white within 10 s: it shows " << Hex(At(260, 280));
    Screen.Focus(Window);
    int Left = 10;
    for (int Index = 0; Index < std::ssize(Fills); ++Index) {
        // The kind list has the focus: Tab to the colour list, choose, and Tab back.
        Screen.Tap("Tab");
        Screen.Tap("Home");
        for (int Down = 0; Down < Index; ++Down)
            Screen.Tap("Down");
        Screen.Tap("Tab");
        // Three times over, so that the box is covered often enough to be written newest first, straight
        // into the window's buffer where its format allows.
        for (int Again = 0; Again < 3; ++Again)
            Screen.Drag(Window, Left, BarHeight + 20, Left + 80, BarHeight + 100);
        EXPECT_TRUE(WaitUntil([&] { return Near(At(Left + 40, 60), Fills[Index], Case.Tolerance); }))
            << "the ellipse of colour " << Index << " shows " << Hex(At(Left + 40, 60)) << ", not "
            << Hex(Fills[Index]) << ", within 10 s";
        EXPECT_TRUE(Near(At(Left + 40, 20), Black, Case.Tolerance))
            << "its outline at the top shows " << Hex(At(Left + 40, 20));
        EXPECT_TRUE(Near(At(Left, 20), White, Case.Tolerance))
            << "the corner of its box shows " << Hex(At(Left, 20));
        Left += 100;
    }
    Screen.RequestClose(Window);
    EXPECT_EQ(Run.WaitForExit(10s), 0) << "after the close request, within 10 s";
    EXPECT_EQ(Run.Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(QtPaints, ScreenDepth,
                         testing::Values(Depth{15, 9}, Depth{16, 9}, Depth{24, 0}, Depth{30, 1}),
                         [](const testing::TestParamInfo<Depth>& Info) {
                             return std::to_string(Info.param.Bits) + "Bits";
                         });

} // namespace
