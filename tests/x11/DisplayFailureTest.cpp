// The built program where the display fails it: there is none to be had, it goes away under the open
// window, or Qt cannot paint on its screen. Each time the program prints why in one line on standard
// error and the exit status is 1: never a crash, an abort or a black window.
#include "SessionBuses.h"
#include "WindowFacts.h"
#include "XSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class DisplayGoesAway : public testing::TestWithParam<int> {};

// A file as it was when seen. Another server started by a test beside this one may take the display
// number once it is free. Its socket of the same name is not the one left behind.
struct FileSeen {
    ino_t Inode;
    timespec Changed;
};

std::optional<FileSeen> Seen(const std::string& Path) {
    struct stat Status {};
    if (stat(Path.c_str(), &Status) != 0)
        return std::nullopt;
    return FileSeen{Status.st_ino, Status.st_ctim};
}

bool StillThere(const std::string& Path, const std::optional<FileSeen>& Before) {
    const std::optional<FileSeen> Now = Seen(Path);
    return Before && Now && Now->Inode == Before->Inode && Now->Changed.tv_sec == Before->Changed.tv_sec &&
           Now->Changed.tv_nsec == Before->Changed.tv_nsec;
}

// The server ends by Signal under the open window, the program run with Environment added.
void ExpectDisplayLossPrinted(int Signal,
                              const std::vector<std::pair<std::string, std::string>>& Environment) {
    XServer Server;
    std::unique_ptr<Program> Run;
    {
        // Closed before the server goes: Xlib ends a process whose connection breaks.
        XDisplay Screen(Server.Name());
        StartedWindow Shown = StartWindow(Screen, Server.Name(), {PELLANDOR_EXECUTABLE},
                                          {.Environment = Environment, .KeepErrors = true});
        Run = std::move(Shown.Run);
        const XWindowId Window = Shown.Window;
        ASSERT_NE(Window, 0u) << Shown.Missing;
        // Open and drawn: a server killed while Qt still makes the window's first buffer has Qt warn of
        // the buffer too, which is not what a user whose display goes away meets.
        ASSERT_TRUE(WaitUntil([&] {
            return Screen.Capture(Window, 260, 300, 1, 1).At(0, 0) == WindowFacts::White;
        })) << "the drawing area never turned white within 10 s";
    }
    const std::string Number = Server.Name().substr(1);
    const std::string Socket = "/tmp/.X11-unix/X" + Number;
    const std::string Lock = "/tmp/.X" + Number + "-lock";
    const std::optional<FileSeen> SocketBefore = Seen(Socket);
    const std::optional<FileSeen> LockBefore = Seen(Lock);
    ASSERT_TRUE(SocketBefore) << "the server made no socket at " << Socket;
    Server.Kill(Signal);
    EXPECT_EQ(Run->WaitForExit(10s), 1);
    EXPECT_EQ(Run->Errors(), "pellandor: the connection to the display was lost\n");
    // A server killed outright cannot clean up after itself; the tests do, so that runs leave nothing.
    EXPECT_FALSE(StillThere(Socket, SocketBefore)) << "the server's socket is left";
    EXPECT_FALSE(StillThere(Lock, LockBefore)) << "the server's lock is left";
}

TEST_P(DisplayGoesAway, UnderTheOpenWindowTheProgramSaysSoInOneLineAndEndsWithStatusOne) {
    ExpectDisplayLossPrinted(GetParam(), {});
}

// The program learns of the loss from Qt's warning, which the user's logging rules may switch off.
TEST(DisplayGoesAway, IsPrintedWhateverTheLoggingRulesSay) {
    ExpectDisplayLossPrinted(SIGKILL, {{"QT_LOGGING_RULES", "*=false"}});
}

// With no runtime folder Qt warns as it starts; that warning is no second line of the failure.
TEST(DisplayGoesAway, IsPrintedInOneLineAfterQtWarnedAsItStarted) {
    ExpectDisplayLossPrinted(SIGKILL, {{"XDG_RUNTIME_DIR", ""}});
}

INSTANTIATE_TEST_SUITE_P(AsTheServerEnds, DisplayGoesAway, testing::Values(SIGTERM, SIGKILL),
                         [](const testing::TestParamInfo<int>& Info) {
                             return Info.param == SIGTERM ? "Terminated" : "Killed";
                         });

// Another program on the display destroys the window, as xkill or a misbehaving tool may: the program
// has nothing left to show, and says so as it says that the display was lost.
TEST(WindowDestroyed, ByAnotherProgramItEndsTheProgramInOneLineWithStatusOne) {
    WindowOnOwnServer Shown({PELLANDOR_EXECUTABLE});
    ASSERT_NE(Shown.Started.Window, 0u) << Shown.Started.Missing;
    Program& Run = *Shown.Started.Run;
    XDisplay& Screen = Shown.Screen;
    const XWindowId Window = Shown.Started.Window;
    Screen.Destroy(Window);
    EXPECT_EQ(Run.WaitForExit(10s), 1) << "within 10 s of the window's destruction";
    EXPECT_EQ(Run.Errors(), "pellandor: the window was destroyed by another program on the display\n");
}

// A notice of the window's destruction that another client merely sends destroyed nothing: the window
// goes on taking shapes, and closes with status 0.
TEST(WindowDestroyed, ANoticeThatAnotherProgramMerelySendsIsOverlooked) {
    WindowOnOwnServer Shown({PELLANDOR_EXECUTABLE});
    ASSERT_NE(Shown.Started.Window, 0u) << Shown.Started.Missing;
    Program& Run = *Shown.Started.Run;
    XDisplay& Screen = Shown.Screen;
    const XWindowId Window = Shown.Started.Window;
    ASSERT_TRUE(
        WaitUntil([&] { return Screen.Capture(Window, 125, 120, 1, 1).At(0, 0) == WindowFacts::White; }));
    Screen.SendDestroyNotice(Window);
    // Input that the server sends after the notice, so reaching the program after it.
    Screen.Drag(Window, 50, 60, 200, 180);
    EXPECT_TRUE(WaitUntil([&] {
        return Screen.Capture(Window, 125, 120, 1, 1).At(0, 0) == WindowFacts::Red;
    })) << "no shape was drawn after the notice; the program said: "
        << Run.Errors();
    Screen.RequestClose(Window);
    EXPECT_EQ(Run.WaitForExit(10s), 0) << "within 10 s of the close request";
    EXPECT_EQ(Run.Errors(), "");
}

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

// The user's logging rules still decide which of Qt's own messages reach standard error: a runtime
// folder that others may write in has Qt warn, in its default category, unless the rules leave that
// out; rules of other categories leave it be, and a category's debugging output may be switched on.
TEST(LoggingRules, DecideWhichOfQtsMessagesReachStandardError) {
    const Folder Runtime;
    ASSERT_EQ(chmod(Runtime.Path().c_str(), 0777), 0);
    const std::string Warned = "QStandardPaths: wrong permissions on runtime directory " + Runtime.Path() +
                               ", 0777 instead of 0700\n";
    const struct {
        const char* Rules;
        bool Warns;
        const char* AlsoSaid; // a line that must start with it, besides the warning
    } Cases[] = {
        {"", true, nullptr},
        {"*=false", false, nullptr},
        {"*.warning=false", false, nullptr},
        {"default.warning=false", false, nullptr},
        {"default.critical=false", true, nullptr},
        {"qt.*.warning=false", true, nullptr},
        {"qt.text.font.db.debug=true", true, "qt.text.font.db: "},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string("rules \"") + Case.Rules + "\"");
        std::vector<std::pair<std::string, std::string>> Environment{{"XDG_RUNTIME_DIR", Runtime.Path()}};
        if (*Case.Rules != '\0')
            Environment.emplace_back("QT_LOGGING_RULES", Case.Rules);
        WindowOnOwnServer Shown({PELLANDOR_EXECUTABLE}, std::move(Environment));
        const StartedWindow& Started = Shown.Started;
        ASSERT_NE(Started.Window, 0u) << Started.Missing;
        Shown.Screen.RequestClose(Started.Window);
        EXPECT_EQ(Started.Run->WaitForExit(10s), 0);
        const std::string Said = Started.Run->Errors();
        EXPECT_EQ(Said.find(Warned) != std::string::npos, Case.Warns) << Said.substr(0, 2000);
        if (Case.AlsoSaid != nullptr)
            EXPECT_NE(("\n" + Said).find(std::string("\n") + Case.AlsoSaid), std::string::npos)
                << Said.substr(0, 2000);
        else
            EXPECT_EQ(Said, Case.Warns ? Warned : "");
    }
}

// Qt's warnings are held until the window closes, but debugging output that the user switched on goes
// out as it comes: here Qt's line for each mouse button pressed, while the window is still open.
TEST(LoggingRules, DebuggingOutputSwitchedOnGoesOutWhileTheProgramRuns) {
    WindowOnOwnServer Shown({PELLANDOR_EXECUTABLE}, {{"QT_LOGGING_RULES", "qt.qpa.input.events.debug=true"}});
    const StartedWindow& Started = Shown.Started;
    ASSERT_NE(Started.Window, 0u) << Started.Missing;
    Shown.Screen.Drag(Started.Window, 100, 100, 140, 130);
    EXPECT_TRUE(WaitUntil([&] { return Started.Run->Errors().find("XI2 mouse press") != std::string::npos; }))
        << "no line of the press within 10 s while the window was open: "
        << Started.Run->Errors().substr(0, 2000);
    Shown.Screen.RequestClose(Started.Window);
    EXPECT_EQ(Started.Run->WaitForExit(10s), 0);
}

// A TCP port on which the test's own socket listens, as another program may listen on the one that a
// platform of Qt's wants for itself.
class BusyPort {
public:
    BusyPort() : FSocket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t Size = sizeof Address;
        if (FSocket < 0 || bind(FSocket, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0 ||
            listen(FSocket, 1) != 0 ||
            getsockname(FSocket, reinterpret_cast<sockaddr*>(&Address), &Size) != 0) {
            if (FSocket >= 0)
                close(FSocket);
            throw std::runtime_error("cannot listen on a port");
        }
        FNumber = std::to_string(ntohs(Address.sin_port));
    }
    ~BusyPort() { close(FSocket); }
    BusyPort(const BusyPort&) = delete;
    BusyPort& operator=(const BusyPort&) = delete;

    const std::string& Number() const { return FNumber; }

private:
    int FSocket;
    std::string FNumber;
};

// The environment is all the program has. In it and in the line, "{folder}" stands for a folder of the
// test's own, and "{display}" for an X server of the test's own, started for the case. "{busy-port}"
// stands for a port that the test listens on, taken for the case. The line is a regular expression, so
// that the list of Qt's plugins may be whatever is installed. Limits are the program's own, as prlimit
// sets them: "--nofile=7" is ulimit -n 7.
struct NoUsableDisplay {
    const char* Name;
    std::vector<std::string> Environment;
    std::string Line;
    std::vector<std::string> Limits = {};
    // Why the sanitizers' own build cannot run the case, where it cannot.
    const char* NotUnderSanitizers = nullptr;
};

void PrintTo(const NoUsableDisplay& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class WithoutAUsableDisplay : public testing::TestWithParam<NoUsableDisplay> {};

std::string Replaced(std::string Text, std::string_view Mark, const std::string& By) {
    for (std::size_t At; (At = Text.find(Mark)) != std::string::npos;)
        Text.replace(At, Mark.size(), By);
    return Text;
}

std::string WithFolder(std::string Text, const std::string& Path) {
    return Replaced(std::move(Text), "{folder}", Path);
}

TEST_P(WithoutAUsableDisplay, TheProgramSaysWhatIsMissingInOneLineAndEndsWithStatusOne) {
    const NoUsableDisplay& Case = GetParam();
#ifdef __SANITIZE_ADDRESS__
    if (Case.NotUnderSanitizers != nullptr)
        GTEST_SKIP() << Case.NotUnderSanitizers;
#endif
    const Folder Own;
    std::optional<XServer> Server;
    std::optional<BusyPort> Busy;
    std::vector<std::string> Environment;
    for (const std::string& Entry : Case.Environment) {
        if (Entry.find("{display}") != std::string::npos && !Server)
            Server.emplace();
        if (Entry.find("{busy-port}") != std::string::npos && !Busy)
            Busy.emplace();
        Environment.push_back(
            Replaced(Replaced(WithFolder(Entry, Own.Path()), "{display}", Server ? Server->Name() : ""),
                     "{busy-port}", Busy ? Busy->Number() : ""));
    }
    std::vector<std::string> Command;
    if (!Case.Limits.empty()) {
        Command.push_back("prlimit");
        Command.insert(Command.end(), Case.Limits.begin(), Case.Limits.end());
    }
    Command.push_back(PELLANDOR_EXECUTABLE);
    // Past the bound the program is taken for hung.
    const Ending End = RunToEnd(Command, Environment, 15s);
    EXPECT_EQ(End.ExitStatus, 1) << "no status is a program still running after 15 s";
    EXPECT_EQ(std::count(End.Errors.begin(), End.Errors.end(), '\n'), 1) << End.Errors;
    EXPECT_THAT(End.Errors, testing::MatchesRegex(Replaced(WithFolder(Case.Line, Own.Path()), "{busy-port}",
                                                           Busy ? Busy->Number() : "") +
                                                  "\n"));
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
                        R"(pellandor: cannot open the X11 display "{folder}/no-server")"},
        NoUsableDisplay{
            "TheWaylandDisplayCannotBeOpened",
            {"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR={folder}", "WAYLAND_DISPLAY=no-compositor"},
            R"(pellandor: cannot open the Wayland display "no-compositor")"},
        // The same failures under other names, which each line must name as given.
        NoUsableDisplay{"AnotherX11DisplayCannotBeOpened",
                        {"DISPLAY={folder}/elsewhere:7"},
                        R"(pellandor: cannot open the X11 display "{folder}/elsewhere:7")"},
        NoUsableDisplay{
            "AnotherWaylandDisplayCannotBeOpened",
            {"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR={folder}", "WAYLAND_DISPLAY=second-seat"},
            R"(pellandor: cannot open the Wayland display "second-seat")"},
        // Asked for Wayland without WAYLAND_DISPLAY, libwayland reaches for wayland-0, and the line names
        // that (with no DISPLAY either, the line says that neither is set).
        NoUsableDisplay{"TheDefaultWaylandDisplayCannotBeOpened",
                        {"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR={folder}", "DISPLAY={folder}/no-server"},
                        R"(pellandor: cannot open the Wayland display "wayland-0")"},
        // libwayland says so on standard error itself; the program's line says it instead.
        NoUsableDisplay{
            "TheWaylandDisplayHasNoRuntimeFolder",
            {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=no-compositor"},
            R"(pellandor: cannot open the Wayland display "no-compositor": XDG_RUNTIME_DIR is not set)"},
        // A name from the environment can neither add a line nor reach the terminal as a control sequence.
        NoUsableDisplay{"AnX11DisplayNamedWithANewline",
                        {"DISPLAY={folder}/no-server\npellandor: forged"},
                        R"(pellandor: cannot open the X11 display "{folder}/no-server\\npellandor: forged")"},
        // The environment's own bytes, not Qt's copy, which drops a newline at the end and turns bytes
        // that are not UTF-8 into U+FFFD.
        NoUsableDisplay{"AnX11DisplayNamedWithANewlineAtTheEnd",
                        {"DISPLAY={folder}/no-server\n"},
                        R"(pellandor: cannot open the X11 display "{folder}/no-server\\n")"},
        NoUsableDisplay{"AnX11DisplayNamedWithBytesThatAreNotUTF8",
                        {"DISPLAY=\xFF\xFE{folder}/no-server"},
                        R"(pellandor: cannot open the X11 display "\\xFF\\xFE{folder}/no-server")"},
        // U+009B, which a terminal may take for the start of a control sequence as it takes ESC [.
        NoUsableDisplay{"AnX11DisplayNamedWithAControlAboveASCII",
                        {"DISPLAY={folder}/no-server\xC2\x9B"
                         "2J"},
                        R"(pellandor: cannot open the X11 display "{folder}/no-server\\xC2\\x9B2J")"},
        NoUsableDisplay{
            "AWaylandDisplayNamedWithAnEscapeSequence",
            {"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR={folder}", "WAYLAND_DISPLAY=\x1B]0;title\x07"},
            R"(pellandor: cannot open the Wayland display "\\x1B\]0;title\\x07")"},
        NoUsableDisplay{
            "APlatformNamedWithAnEscapeSequence",
            {"QT_QPA_PLATFORM=\x1B[31mnosuch", "DISPLAY={folder}/no-server"},
            R"(pellandor: Qt has no platform plugin "\\x1B\[31mnosuch" \(it has ([a-z0-9-]+, )*xcb(, [a-z0-9-]+)*\))"},
        // Qt starts the linux framebuffer's platform without a screen, and aborts once the window is made.
        NoUsableDisplay{"TheFramebufferPlatformHasNoScreen",
                        {"QT_QPA_PLATFORM=linuxfb:fb={folder}/no-framebuffer"},
                        R"(pellandor: Qt's platform plugin "linuxfb" has no screen to show the window on)"},
        // Too little of a resource on a display that works. With too few files, Qt and GLib show a
        // black window that ignores its close, trap, or claim that Qt has no "xcb" plugin. With too little
        // memory a thread of Qt's does not start, and Qt waits for it forever.
        NoUsableDisplay{
            "SevenOpenFiles",
            {"DISPLAY={display}", "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR={folder}"},
            R"(pellandor: too few files can be opened: the limit of 7 open files \(ulimit -n\) leaves [0-6] free, and the program needs 32)",
            {"--nofile=7"}},
        NoUsableDisplay{
            "FiveOpenFiles",
            {"DISPLAY={display}", "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR={folder}"},
            R"(pellandor: too few files can be opened: the limit of 5 open files \(ulimit -n\) leaves [0-4] free, and the program needs 32)",
            {"--nofile=5"}},
        NoUsableDisplay{
            "FourOpenFiles",
            {"DISPLAY={display}", "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR={folder}"},
            R"(pellandor: too few files can be opened: the limit of 4 open files \(ulimit -n\) leaves [0-3] free, and the program needs 32)",
            {"--nofile=4"},
            "UndefinedBehaviorSanitizer needs two free files for a pipe, to read memory through"},
        // Qt crashes while it starts on a stack this small, saying nothing.
        NoUsableDisplay{
            "SixtyFourKiBOfStack",
            {"DISPLAY={display}", "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR={folder}"},
            R"(pellandor: too little stack: the limit of 64 KiB \(ulimit -s\) is below the 160 KiB the program needs)",
            {"--stack=65536"}},
        NoUsableDisplay{
            "OneKiBOfStackTooFew",
            {"DISPLAY={display}", "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR={folder}"},
            R"(pellandor: too little stack: the limit of 159 KiB \(ulimit -s\) is below the 160 KiB the program needs)",
            {"--stack=162816"}},
        NoUsableDisplay{"LittleMemory",
                        {"DISPLAY={display}", "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR={folder}"},
                        "pellandor: Qt could not start a thread: [A-Za-z ]+",
                        {"--as=97280000"},
                        "AddressSanitizer reserves far more address space than the limit allows"},
        // Scales that Qt would act on: at 0 it makes no window and never ends, below 0 it makes one of
        // 65376 x 65376, and far above it cannot make the window's first buffer and hangs.
        NoUsableDisplay{
            "ScaleFactorZero",
            {"DISPLAY={display}", "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR={folder}", "QT_SCALE_FACTOR=0"},
            R"(pellandor: QT_SCALE_FACTOR is "0", and the program starts only with a value from 0\.25 to 8)"},
        NoUsableDisplay{
            "ScaleFactorJustBelowTheLeast",
            {"DISPLAY={display}", "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR={folder}",
             "QT_SCALE_FACTOR=0.2499"},
            R"(pellandor: QT_SCALE_FACTOR is "0\.2499", and the program starts only with a value from 0\.25 to 8)"},
        NoUsableDisplay{
            "ScaleFactorNegative",
            {"DISPLAY={display}", "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR={folder}", "QT_SCALE_FACTOR=-1"},
            R"(pellandor: QT_SCALE_FACTOR is "-1", and the program starts only with a value from 0\.25 to 8)"},
        NoUsableDisplay{
            "ScaleFactorHundred",
            {"DISPLAY={display}", "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR={folder}", "QT_SCALE_FACTOR=100"},
            R"(pellandor: QT_SCALE_FACTOR is "100", and the program starts only with a value from 0\.25 to 8)"},
        NoUsableDisplay{
            "ScreenScaleFactorHundred",
            {"DISPLAY={display}", "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR={folder}",
             "QT_SCREEN_SCALE_FACTORS=screen=100"},
            R"(pellandor: QT_SCREEN_SCALE_FACTORS is "screen=100", and the program starts only with values each from 0\.25 to 8)"},
        NoUsableDisplay{
            "FontResolutionTenThousand",
            {"DISPLAY={display}", "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR={folder}", "QT_FONT_DPI=10000"},
            R"(pellandor: QT_FONT_DPI is "10000", and the program starts only with a value from 24 to 768)"},
        // Each within its bounds, and together far past them.
        NoUsableDisplay{
            "ScaleFactorsTogether",
            {"DISPLAY={display}", "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR={folder}", "QT_SCALE_FACTOR=8",
             "QT_SCREEN_SCALE_FACTORS=8"},
            R"(pellandor: the screen's scale is 64, and the program starts only with a scale from 0\.25 to 8)"},
        // Platforms that start and then show the window to no one, which Qt goes on with for ever. One is
        // a platform whose port for viewers another program has, named alone or among other parameters
        // and plugins. The other shows only Vulkan surfaces.
        NoUsableDisplay{
            "AnotherProgramListensOnTheVncPort",
            {"QT_QPA_PLATFORM=vnc:port={busy-port}", "XDG_RUNTIME_DIR={folder}"},
            R"(pellandor: Qt's platform plugin "vnc" cannot listen on port {busy-port}: The bound address is already in use)"},
        NoUsableDisplay{
            "AnotherProgramListensOnTheVncPortNamedAmongOthers",
            {"QT_QPA_PLATFORM=VNC:port=1:size=800x600:port={busy-port};xcb", "XDG_RUNTIME_DIR={folder}"},
            R"(pellandor: Qt's platform plugin "vnc" cannot listen on port {busy-port}: The bound address is already in use)"},
        NoUsableDisplay{
            "ThePlatformShowsOnlyVulkanSurfaces",
            {"QT_QPA_PLATFORM=vkkhrdisplay", "XDG_RUNTIME_DIR={folder}"},
            R"(pellandor: Qt's platform plugin "vkkhrdisplay" cannot show the window: it shows only Vulkan surfaces)"},
        // The program learns of these from Qt's warnings, which the user's logging rules may leave out.
        NoUsableDisplay{
            "AnotherProgramListensOnTheVncPortAndTheRulesLeaveEverythingOut",
            {"QT_QPA_PLATFORM=vnc:port={busy-port}", "XDG_RUNTIME_DIR={folder}", "QT_LOGGING_RULES=*=false"},
            R"(pellandor: Qt's platform plugin "vnc" cannot listen on port {busy-port}: The bound address is already in use)"},
        NoUsableDisplay{
            "ThePlatformShowsOnlyVulkanSurfacesAndTheRulesLeaveWarningsOut",
            {"QT_QPA_PLATFORM=vkkhrdisplay", "XDG_RUNTIME_DIR={folder}", "QT_LOGGING_RULES=*.warning=false"},
            R"(pellandor: Qt's platform plugin "vkkhrdisplay" cannot show the window: it shows only Vulkan surfaces)"},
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
    const StartedWindow Started = StartWindow(Screen, Server.Name(), {UNCREATABLE_FORM_EXECUTABLE},
                                              {.KeepErrors = true, .Title = "Error"});
    ASSERT_NE(Started.Window, 0u) << "a box: " << Started.Missing;
    Program& Run = *Started.Run;
    const XWindowId Box = Started.Window;
    Screen.RequestClose(Box);
    EXPECT_EQ(Run.WaitForExit(10s), 1) << "within 10 s of the box's close request";
    EXPECT_EQ(Run.Errors(), "uncreatable: :/no-such-window.json: no such window definition is built in\n");
}

// A display that takes the connection and never answers, as a stale forwarded one does: a TCP port of
// the test's own that listens and never accepts. Qt would wait for it without end; the program says so
// in one line once it has waited twenty seconds, and ends with status 1.
TEST(StartUp, ADisplayThatNeverAnswersIsPrintedInOneLineAfterTwentySeconds) {
    const int Listening = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(Listening, 0);
    int Display = 100;
    for (; Display < 200; ++Display) {
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_port = htons(static_cast<std::uint16_t>(6000 + Display));
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(Listening, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) == 0)
            break;
    }
    ASSERT_LT(Display, 200) << "no free port for a display from 6100 to 6199";
    ASSERT_EQ(listen(Listening, 4), 0);
    const std::string Name = "127.0.0.1:" + std::to_string(Display);
    const auto Started = std::chrono::steady_clock::now();
    Program Run({PELLANDOR_EXECUTABLE}, Name, {{"QT_QPA_PLATFORM", "xcb"}}, true);
    EXPECT_EQ(Run.WaitForExit(40s), 1) << "no status is a program still waiting after 40 s";
    EXPECT_GE(std::chrono::steady_clock::now() - Started, 20s);
    EXPECT_EQ(Run.Errors(), "pellandor: the X11 display \"" + Name + "\" did not answer within 20 s\n");
    close(Listening);
}

// Starts the program as Command runs it, with Environment added, on an X server of its own; waits for
// its window, asks it to close, and requires status 0. Errors is what it said on standard error.
void StartAndClose(const std::vector<std::string>& Command,
                   const std::vector<std::pair<std::string, std::string>>& Environment, std::string& Errors) {
    XServer Server;
    XDisplay Screen(Server.Name());
    const StartedWindow Started =
        StartWindow(Screen, Server.Name(), Command, {.Environment = Environment, .KeepErrors = true});
    ASSERT_NE(Started.Window, 0u) << Started.Missing;
    Program& Run = *Started.Run;
    const XWindowId Window = Started.Window;
    Screen.RequestClose(Window);
    EXPECT_EQ(Run.WaitForExit(10s), 0) << "within 10 s of the close request";
    Errors = Run.Errors();
}

// At the edges of what the program takes, it starts and says nothing. The edges are the least stack it
// asks for and none set at all, the least scale, and a scale of blanks, which is no number and which Qt
// overlooks.
TEST(StartUp, AtTheEdgesOfWhatItTakesTheProgramStartsAndSaysNothing) {
    const struct {
        const char* What;
        std::vector<std::string> Command;
        std::vector<std::pair<std::string, std::string>> Environment;
    } Cases[] = {
        {"the least stack", {"prlimit", "--stack=163840", PELLANDOR_EXECUTABLE}, {}},
        {"no stack limit", {"prlimit", "--stack=unlimited", PELLANDOR_EXECUTABLE}, {}},
        {"the least scale", {PELLANDOR_EXECUTABLE}, {{"QT_SCALE_FACTOR", "0.25"}}},
        {"a scale of a blank", {PELLANDOR_EXECUTABLE}, {{"QT_SCALE_FACTOR", " "}}},
        {"a scale of blanks and a tab", {PELLANDOR_EXECUTABLE}, {{"QT_SCALE_FACTOR", "  \t"}}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        std::string Errors;
        ASSERT_NO_FATAL_FAILURE(StartAndClose(Case.Command, Case.Environment, Errors));
        EXPECT_EQ(Errors, "");
    }
}

// A session bus that keeps its client waiting, as one left behind by ssh or tmux, wherever it stops:
// sockets of the test's own. Qt would wait for it without end once the first control is named; the
// window shows within seconds and works, and one line says why a screen reader may not reach it.
TEST(StartUp, ASessionBusThatNeverAnswersHoldsTheWindowBackOnlyAFewSeconds) {
    const Folder Here;
    const struct {
        const char* What;
        Meets How;
        const char* Before;
    } Cases[] = {
        {"it never takes the connection", Meets::Full, ""},
        {"it agrees to the authentication and goes silent", Meets::AgreesThenSilent, ""},
        {"it answers with garbled bytes", Meets::Garbles, ""},
        {"it comes after a transport nobody knows", Meets::Silent, "foo:;"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const std::string Path = Here.Path() + "/bus";
        const auto Bus = UnixBus(Path, Case.How);
        const std::string Address = std::string(Case.Before) + "unix:path=" + Path;
        std::string Errors;
        ASSERT_NO_FATAL_FAILURE(
            StartAndClose({PELLANDOR_EXECUTABLE}, {{"DBUS_SESSION_BUS_ADDRESS", Address}}, Errors));
        EXPECT_EQ(Errors,
                  "pellandor: the session bus \"" + Address +
                      "\" did not answer within 3 s, so the program goes on without it: a screen reader "
                      "may not reach the window\n");
    }
}

// The least free files the program asks for is enough to start and close it, and one fewer is refused.
// How many it holds open before it counts is read from its own line at a lower limit.
TEST(StartUp, WithTheLeastFreeFilesItStartsAndWithOneFewerItIsRefused) {
    constexpr int Least = 32;
    constexpr int Low = 20;
    int Open = 0;
    {
        XServer Server;
        Program Run({"prlimit", "--nofile=" + std::to_string(Low), PELLANDOR_EXECUTABLE}, Server.Name(), {},
                    true);
        ASSERT_EQ(Run.WaitForExit(10s), 1);
        int Free = -1;
        ASSERT_EQ(
            std::sscanf(Run.Errors().c_str(),
                        "pellandor: too few files can be opened: the limit of %*d open files (ulimit -n) "
                        "leaves %d free",
                        &Free),
            1)
            << Run.Errors();
        Open = Low - Free;
    }
    std::string Errors;
    ASSERT_NO_FATAL_FAILURE(StartAndClose(
        {"prlimit", "--nofile=" + std::to_string(Open + Least), PELLANDOR_EXECUTABLE}, {}, Errors));
    EXPECT_EQ(Errors, "");
    XServer Server;
    Program Run({"prlimit", "--nofile=" + std::to_string(Open + Least - 1), PELLANDOR_EXECUTABLE},
                Server.Name(), {}, true);
    EXPECT_EQ(Run.WaitForExit(10s), 1);
    EXPECT_EQ(Run.Errors(), "pellandor: too few files can be opened: the limit of " +
                                std::to_string(Open + Least - 1) + " open files (ulimit -n) leaves " +
                                std::to_string(Least - 1) + " free, and the program needs 32\n");
}

// On a display that works, what Qt says while it starts reaches standard error as it said it. So does
// what the libraries under it write on standard error themselves: the program holds them back only to
// read a failure from them. Here libwayland is tried first and fails, and X11 starts.
TEST(StartUp, WhatQtAndItsLibrariesSayOnAWorkingDisplayPassesThroughUnchanged) {
    const struct {
        const char* What;
        std::vector<std::pair<std::string, std::string>> Environment;
        const char* Said;
    } Cases[] = {
        {"Qt's own warning",
         {{"QT_SCALE_FACTOR_ROUNDING_POLICY", "nonsense"}},
         "Unknown scale factor rounding policy: nonsense\\. [^\n]*\n"},
        {"libwayland's line, then Qt's",
         {{"QT_QPA_PLATFORM", "wayland;xcb"},
          {"WAYLAND_DISPLAY", "nothing-here"},
          {"XDG_RUNTIME_DIR", "relative"}},
         "error: XDG_RUNTIME_DIR is invalid or not set in the environment\\.\n"
         "Failed to create wl_display [^\n]*\n"
         "qt\\.qpa\\.plugin: Could not load the Qt platform plugin \"wayland\" [^\n]*\n"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        std::string Errors;
        ASSERT_NO_FATAL_FAILURE(StartAndClose({PELLANDOR_EXECUTABLE}, Case.Environment, Errors));
        EXPECT_THAT(Errors, testing::MatchesRegex(Case.Said));
    }
}

} // namespace
