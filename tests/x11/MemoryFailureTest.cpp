// The built program where memory runs out or a library under it crashes: never a black window, a
// silent end or a lost display that was not lost, but one line that says what happened.
#include "XSession.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A window grown past what the address-space limit leaves for its image: 7680 × 4320 pixels take
// 132 MB, more than the whole limit, which the program starts within with room to spare.
TEST(MemoryRunsOut, AWindowWhoseImageCannotBeMadeIsPrintedInOneLineWithStatusOne) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit allows";
#endif
    XServer Server;
    XDisplay Screen(Server.Name());
    const StartedWindow Started = StartWindow(
        Screen, Server.Name(), {"prlimit", "--as=153600000", PELLANDOR_EXECUTABLE}, {.KeepErrors = true});
    ASSERT_NE(Started.Window, 0u) << Started.Missing;
    Program& Run = *Started.Run;
    Screen.Resize(Started.Window, 7680, 4320);
    EXPECT_EQ(Run.WaitForExit(10s), 1) << "within 10 s of the window's growing";
    EXPECT_EQ(Run.Errors(),
              "pellandor: memory ran out: the window's image of 7680 × 4320 pixels could not be made\n");
}

// Under address-space limits from little more than the program starts in to many times that, a window
// grown to 3840 × 2160 shows and closes with nothing said: what the process reserves but may never use
// must not take from the limit what the window's image needs.
TEST(MemoryRunsOut, UnderAnyLimitThatLeavesRoomForItAWindowOf4KShows) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit allows";
#endif
    for (const int KiB : {160000, 200000, 250000, 300000, 400000}) {
        SCOPED_TRACE("ulimit -v " + std::to_string(KiB));
        XServer Server(3840, 2160);
        XDisplay Screen(Server.Name());
        const StartedWindow Started = StartWindow(
            Screen, Server.Name(), {"prlimit", "--as=" + std::to_string(KiB * 1024LL), PELLANDOR_EXECUTABLE},
            {.KeepErrors = true});
        ASSERT_NE(Started.Window, 0u) << Started.Missing;
        Program& Run = *Started.Run;
        Screen.Move(Started.Window, 0, 0);
        Screen.Resize(Started.Window, 3840, 2160);
        EXPECT_TRUE(WaitUntil([&] {
            const XDisplay::Box Box = Screen.Geometry(Started.Window);
            return Box.Width == 3840 && Box.Height == 2160 &&
                   Screen.Capture(Started.Window, 3830, 2150, 1, 1).At(0, 0) == WindowFacts::White;
        })) << "the grown window's drawing area never showed white within 10 s: "
            << Run.Errors();
        Screen.RequestClose(Started.Window);
        EXPECT_EQ(Run.WaitForExit(10s), 0);
        EXPECT_EQ(Run.Errors(), "");
    }
}

struct FatalSignal {
    int Number;
    const char* Said;
    // AddressSanitizer's own report stands for the program's where the sanitizer handles the signal.
    bool HandledBySanitizer;
};

void PrintTo(const FatalSignal& Case, std::ostream* Out) {
    *Out << sigabbrev_np(Case.Number);
}

class FatalSignalTest : public testing::TestWithParam<FatalSignal> {};

// Starts the program's window on a server of its own and has Send signal it: the program must say it
// crashed on Said in one line, and end as the signal Number ends a program.
void ExpectCrashPrinted(const std::function<void(pid_t)>& Send, int Number, const std::string& Said) {
    const WindowOnOwnServer Shown({PELLANDOR_EXECUTABLE});
    ASSERT_NE(Shown.Started.Window, 0u) << Shown.Started.Missing;
    Program& Run = *Shown.Started.Run;
    Send(Run.Pid());
    EXPECT_EQ(Run.WaitForExit(10s), 128 + Number);
    EXPECT_EQ(Run.Errors(), "pellandor: the program crashed on " + Said + "\n");
}

// A library that crashes under the open window, as one may where memory ran out: the program says so
// in one line, and the signal still ends it, with the status a shell reports for that signal.
TEST_P(FatalSignalTest, IsPrintedInOneLineAndStillEndsTheProgram) {
    const FatalSignal& Case = GetParam();
#ifdef __SANITIZE_ADDRESS__
    if (Case.HandledBySanitizer)
        GTEST_SKIP() << "AddressSanitizer reports this signal itself";
#endif
    ExpectCrashPrinted([&](pid_t Pid) { ASSERT_EQ(kill(Pid, Case.Number), 0); }, Case.Number, Case.Said);
}

INSTANTIATE_TEST_SUITE_P(Signals, FatalSignalTest,
                         testing::Values(FatalSignal{SIGSEGV, "a segmentation fault (SIGSEGV)", true},
                                         FatalSignal{SIGBUS, "a bus error (SIGBUS)", true},
                                         FatalSignal{SIGABRT, "an abort (SIGABRT)", false},
                                         FatalSignal{SIGFPE, "an arithmetic fault (SIGFPE)", true},
                                         FatalSignal{SIGILL, "an illegal instruction (SIGILL)", false}),
                         [](const testing::TestParamInfo<FatalSignal>& Info) {
                             return std::string(sigabbrev_np(Info.param.Number));
                         });

// Threads of process Pid, by their ids.
std::vector<pid_t> ThreadsOf(pid_t Pid) {
    std::vector<pid_t> Threads;
    for (const auto& Entry : std::filesystem::directory_iterator("/proc/" + std::to_string(Pid) + "/task"))
        Threads.push_back(static_cast<pid_t>(std::stol(Entry.path().filename().string())));
    return Threads;
}

// Two fatal signals at once, each on a thread of its own, as when a crashing library takes another
// thread down with it: the first is printed, once, and the signal still ends the program, never silently.
// The race is a matter of microseconds, so it is run many times.
TEST(FatalSignals, TwoAtOnceOnTwoThreadsArePrintedOnceAndStillEndTheProgram) {
    const auto OnTwoThreads = [](pid_t Pid) {
        const std::vector<pid_t> Threads = ThreadsOf(Pid);
        ASSERT_GE(Threads.size(), 2u) << "Qt reads the display on a thread of its own";
        for (const pid_t Thread : {Threads[0], Threads[1]})
            ASSERT_EQ(syscall(SYS_tgkill, Pid, Thread, SIGILL), 0);
    };
    for (int Round = 0; Round < 12; ++Round) {
        SCOPED_TRACE("round " + std::to_string(Round));
        ExpectCrashPrinted(OnTwoThreads, SIGILL, "an illegal instruction (SIGILL)");
    }
}

} // namespace
