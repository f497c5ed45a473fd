// The built program where the display fails it: there is none to be had, it goes away under the open
// window, or Qt cannot paint on its screen. Each time the user is told so in one line on standard
// error and the exit status is 1: never a crash, an abort or a black window.
#include "XSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class DisplayGoesAway : public testing::TestWithParam<int> {};

TEST_P(DisplayGoesAway, UnderTheOpenWindowTheProgramSaysSoInOneLineAndEndsWithStatusOne) {
    XServer Server;
    Program Run({PELLANDOR_EXECUTABLE}, Server.Name(), {}, true);
    {
        // Closed before the server goes: Xlib ends a process whose connection breaks.
        XDisplay Screen(Server.Name());
        XWindowId Window = 0;
        ASSERT_TRUE(WaitUntil([&] { return (Window = Screen.Find("Pellandor - Shapes")) != 0; }))
            << "the window never appeared within 10 s";
        // Open and drawn: a server killed while Qt still makes the window's first buffer has Qt warn of
        // the buffer too, which is not what a user whose display goes away meets.
        ASSERT_TRUE(WaitUntil([&] { return Screen.Capture(Window, 260, 300, 1, 1).At(0, 0) == 0xFFFFFF; }))
            << "the drawing area never turned white within 10 s";
    }
    Server.Kill(GetParam());
    EXPECT_EQ(Run.WaitForExit(10s), 1);
    EXPECT_EQ(Run.Errors(), "pellandor: the connection to the display was lost\n");
    // A server killed outright cannot clean up after itself; the tests do, so that runs leave nothing.
    const std::string Number = Server.Name().substr(1);
    EXPECT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X" + Number)) << "the server's socket is left";
    EXPECT_FALSE(std::filesystem::exists("/tmp/.X" + Number + "-lock")) << "the server's lock is left";
}

INSTANTIATE_TEST_SUITE_P(AsTheServerEnds, DisplayGoesAway, testing::Values(SIGTERM, SIGKILL),
                         [](const testing::TestParamInfo<int>& Info) {
                             return Info.param == SIGTERM ? "Terminated" : "Killed";
                         });

// A folder of the test's own, in which no server or compositor can be listening.
class Folder {
public:
    Folder() {
        char Template[] = "/tmp/pellandor-nodisplay-XXXXXX";
        if (mkdtemp(Template) == nullptr)
            throw std::runtime_error("cannot make a folder");
        FPath = Template;
    }
    ~Folder() { rmdir(FPath.c_str()); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

// The environment is all the program has; "{folder}" in it and in the line stands for a folder of the
// test's own. The line is a regular expression, so that the list of Qt's plugins may be whatever is
// installed.
struct NoUsableDisplay {
    const char* Name;
    std::vector<std::string> Environment;
    std::string Line;
};

void PrintTo(const NoUsableDisplay& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class WithoutAUsableDisplay : public testing::TestWithParam<NoUsableDisplay> {};

std::string WithFolder(std::string Text, const std::string& Path) {
    for (std::size_t At; (At = Text.find("{folder}")) != std::string::npos;)
        Text.replace(At, std::string_view("{folder}").size(), Path);
    return Text;
}

TEST_P(WithoutAUsableDisplay, TheProgramSaysWhatIsMissingInOneLineAndEndsWithStatusOne) {
    const Folder Own;
    std::vector<std::string> Environment;
    for (const std::string& Entry : GetParam().Environment)
        Environment.push_back(WithFolder(Entry, Own.Path()));
    const Ending End = RunToEnd({PELLANDOR_EXECUTABLE}, Environment);
    EXPECT_EQ(End.ExitStatus, 1);
    EXPECT_THAT(End.Errors, testing::MatchesRegex(WithFolder(GetParam().Line, Own.Path()) + "\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithoutAUsableDisplay,
    testing::Values(
        NoUsableDisplay{
            "NoneIsSet",
            {},
            R"(pellandor: no display: set DISPLAY \(X11\) or WAYLAND_DISPLAY \(Wayland\) to start the window)"},
        NoUsableDisplay{"TheX11DisplayCannotBeOpened",
                        {"DISPLAY={folder}/no-server"},
                        "pellandor: cannot open the X11 display {folder}/no-server"},
        NoUsableDisplay{
            "TheWaylandDisplayCannotBeOpened",
            {"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR={folder}", "WAYLAND_DISPLAY=no-compositor"},
            "pellandor: cannot open the Wayland display no-compositor"},
        // The same failures under other names, which each line must name as given.
        NoUsableDisplay{"AnotherX11DisplayCannotBeOpened",
                        {"DISPLAY={folder}/elsewhere:7"},
                        "pellandor: cannot open the X11 display {folder}/elsewhere:7"},
        NoUsableDisplay{
            "AnotherWaylandDisplayCannotBeOpened",
            {"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR={folder}", "WAYLAND_DISPLAY=second-seat"},
            "pellandor: cannot open the Wayland display second-seat"},
        NoUsableDisplay{
            "QtHasNoOtherPlatform",
            {"QT_QPA_PLATFORM=framebuffer9", "DISPLAY={folder}/no-server"},
            R"(pellandor: Qt has no platform plugin "framebuffer9" \(it has ([a-z0-9-]+, )*xcb(, [a-z0-9-]+)*\))"},
        NoUsableDisplay{
            "QtHasNoSuchPlatform",
            {"QT_QPA_PLATFORM=nosuch", "DISPLAY={folder}/no-server"},
            R"(pellandor: Qt has no platform plugin "nosuch" \(it has ([a-z0-9-]+, )*xcb(, [a-z0-9-]+)*\))"}),
    [](const testing::TestParamInfo<NoUsableDisplay>& Info) { return Info.param.Name; });

TEST(UnpaintableScreen, AnEightBitScreenIsRefusedInOneLineWithStatusOne) {
    XServer Server(2560, 1600, 8);
    Program Run({PELLANDOR_EXECUTABLE}, Server.Name(), {}, true);
    EXPECT_EQ(Run.WaitForExit(10s), 1);
    EXPECT_EQ(Run.Errors(), "pellandor: the screen has 8 bits a pixel, and Qt paints only on 15 or more\n");
}

// A window that cannot be made ends the start-up: its user is told why, in a box and in one line, and
// the program ends with status 1 once the box is closed.
TEST(StartUp, AWindowThatCannotBeMadeIsShownInABoxAndEndsTheProgramWithStatusOne) {
    XServer Server;
    XDisplay Screen(Server.Name());
    Program Run({UNCREATABLE_FORM_EXECUTABLE}, Server.Name(), {}, true);
    XWindowId Box = 0;
    ASSERT_TRUE(WaitUntil([&] { return (Box = Screen.Find("Error")) != 0; }))
        << "no box titled \"Error\" appeared within 10 s; the program said: " << Run.Errors();
    Screen.RequestClose(Box);
    EXPECT_EQ(Run.WaitForExit(10s), 1) << "within 10 s of the box's close request";
    EXPECT_EQ(Run.Errors(), "uncreatable: :/no-such-window.json: no such window definition is built in\n");
}

// On a display that works, what Qt itself says while it starts reaches standard error as Qt said it:
// the program holds Qt's messages back only to read a failure from them.
TEST(StartUp, QtsOwnWarningOnAWorkingDisplayPassesThroughUnchanged) {
    XServer Server;
    XDisplay Screen(Server.Name());
    Program Run({PELLANDOR_EXECUTABLE}, Server.Name(), {{"QT_SCALE_FACTOR_ROUNDING_POLICY", "nonsense"}},
                true);
    XWindowId Window = 0;
    ASSERT_TRUE(WaitUntil([&] { return (Window = Screen.Find("Pellandor - Shapes")) != 0; }))
        << "no window titled \"Pellandor - Shapes\" appeared within 10 s; the program said: " << Run.Errors();
    Screen.RequestClose(Window);
    EXPECT_EQ(Run.WaitForExit(10s), 0) << "within 10 s of the close request";
    EXPECT_THAT(Run.Errors(),
                testing::MatchesRegex("Unknown scale factor rounding policy: nonsense\\. [^\n]*\n"));
}

} // namespace
