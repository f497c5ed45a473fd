// The built program where the display fails it: it goes away under the open window. The user is told
// so in one line on standard error and the exit status is 1: never a crash.
#include "XSession.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace std::chrono_literals;

class DisplayGoesAway : public testing::TestWithParam<int> {};

TEST_P(DisplayGoesAway, UnderTheOpenWindowTheProgramSaysSoInOneLineAndEndsWithStatusOne) {
    XServer Server;
    Program Run({PELLANDOR_EXECUTABLE}, Server.Name(), {}, true);
    {
        // Closed before the server goes: Xlib ends a process whose connection breaks.
        XDisplay Screen(Server.Name());
        ASSERT_TRUE(WaitUntil([&] { return Screen.Find("Pellandor - Shapes") != 0; }))
            << "the window never appeared";
    }
    Server.Kill(GetParam());
    EXPECT_EQ(Run.WaitForExit(10s), 1);
    EXPECT_EQ(Run.Errors(), "pellandor: the connection to the display was lost\n");
}

INSTANTIATE_TEST_SUITE_P(AsTheServerEnds, DisplayGoesAway, testing::Values(SIGTERM, SIGKILL),
                         [](const testing::TestParamInfo<int>& Info) {
                             return Info.param == SIGTERM ? "Terminated" : "Killed";
                         });

} // namespace
