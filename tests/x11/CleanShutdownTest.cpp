// A scripted session of the real program under valgrind's memcheck: drags, then a close request, and
// the program must end with status 0, with no error and no block definitely lost.
#include "WindowFacts.h"
#include "XSession.h"

#include <gtest/gtest.h>

namespace {

TEST(CleanShutdown, ASessionUnderMemcheckEndsWithStatusZeroAndNothingLost) {
    constexpr int Failed = 99;
    XServer Server;
    XDisplay Screen(Server.Name());
    const StartedWindow Started =
        StartWindow(Screen, Server.Name(),
                    {"valgrind", "--tool=memcheck", "--leak-check=full", "--errors-for-leak-kinds=definite",
                     "--show-leak-kinds=definite", "--error-exitcode=" + std::to_string(Failed),
                     "--suppressions=" PELLANDOR_VALGRIND_SUPPRESSIONS, PELLANDOR_EXECUTABLE},
                    {.Timeout = std::chrono::seconds(120)});
    ASSERT_NE(Started.Window, 0u) << "under valgrind, " << Started.Missing;
    Program& Run = *Started.Run;
    const XWindowId Window = Started.Window;
    const auto Shows = [&](int X, int Y, std::uint32_t Pixel) {
        return WaitUntil([&] { return Screen.Capture(Window, X, Y, 1, 1).At(0, 0) == Pixel; },
                         std::chrono::seconds(60));
    };
    ASSERT_TRUE(Shows(266, 180, WindowFacts::White));
    Screen.Focus(Window);
    Screen.Drag(Window, 50, 60, 200, 180);
    ASSERT_TRUE(Shows(125, 120, WindowFacts::Red)) << "the first shape never showed";
    Screen.Tap("Down"); // a rectangle next
    Screen.Drag(Window, 300, 250, 150, 150, 3);
    ASSERT_TRUE(Shows(225, 200, WindowFacts::Red)) << "the second shape never showed";
    Screen.Resize(Window, 700, 450);
    ASSERT_TRUE(WaitUntil([&] { return Screen.Geometry(Window).Width == 700; }, std::chrono::seconds(60)));
    Screen.RequestClose(Window);
    const std::optional<int> Status = Run.WaitForExit(std::chrono::seconds(120));
    ASSERT_TRUE(Status.has_value()) << "the program did not end after the close request";
    EXPECT_NE(*Status, Failed) << "memcheck found an error or a block definitely lost (its report is above)";
    EXPECT_EQ(*Status, 0);
}

} // namespace
