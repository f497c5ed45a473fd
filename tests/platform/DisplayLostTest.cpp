#include "forms/held/HeldOutput.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a child process writes on standard error, and its exit status, once Body has run in it.
template <typename Function> std::pair<std::string, int> InChild(Function Body) {
    int Pipe[2];
    if (pipe(Pipe) != 0)
        return {"no pipe", -1};
    const pid_t Child = fork();
    if (Child == 0) {
        dup2(Pipe[1], STDERR_FILENO);
        close(Pipe[0]);
        close(Pipe[1]);
        Body();
        _exit(2);
    }
    close(Pipe[1]);
    std::string Written;
    char Buffer[256];
    for (ssize_t Read; (Read = read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
        Written.append(Buffer, static_cast<std::size_t>(Read));
    close(Pipe[0]);
    int Status = 0;
    waitpid(Child, &Status, 0);
    return {Written, WIFEXITED(Status) ? WEXITSTATUS(Status) : -1};
}

// A platform's event thread and the main thread can both find the display gone. Qt ends the process on
// whichever says so first, as soon as its message is handled. So the one line must be printed before
// any of them ends the process.
TEST(DisplayLost, IsPrintedOnceBeforeAnyThreadThatSaysSoEndsTheProcess) {
    constexpr int Threads = 8;
    for (int Round = 0; Round < 50; ++Round) {
        const auto [Written, Status] = InChild([] {
            StartHoldingQtMessages("pellandor", [] {});
            std::atomic<int> Ready{0};
            std::vector<std::thread> Saying;
            for (int Index = 0; Index < Threads; ++Index)
                Saying.emplace_back([&] {
                    ++Ready;
                    while (Ready.load() < Threads) {
                    }
                    qWarning("The Wayland connection broke. Did the Wayland compositor die?");
                    _exit(1);
                });
            for (std::thread& Thread : Saying)
                Thread.join();
        });
        ASSERT_EQ(Status, 1);
        ASSERT_TRUE(Written == "pellandor: the connection to the display was lost\n" &&
                    Written.find('\n') == Written.size() - 1)
            << "round " << Round << ": \"" << Written << "\"";
    }
}

// Once Qt has started, its warnings wait until the window has closed, where they are said in order, the
// first hundred of them and a count of the rest; debugging output goes out as it comes.
TEST(HeldQtMessages, WarningsWaitForTheCloseAndPastAHundredAreCounted) {
    for (const int Warnings : {100, 101, 150}) {
        const auto [Written, Status] = InChild([Warnings] {
            StartHoldingQtMessages("pellandor", [] {});
            for (int Index = 0; Index < Warnings; ++Index)
                qWarning("warning %d", Index);
            qDebug("debugging");
            std::fputs("closed\n", stderr);
            std::fflush(stderr);
            SayHeldQtMessages();
            _exit(0);
        });
        ASSERT_EQ(Status, 0);
        std::string Wanted = "debugging\nclosed\n";
        for (int Index = 0; Index < std::min(Warnings, 100); ++Index)
            Wanted += "warning " + std::to_string(Index) + "\n";
        if (Warnings > 100)
            Wanted += "pellandor: Qt gave " + std::to_string(Warnings - 100) + " more warnings, not shown\n";
        EXPECT_EQ(Written, Wanted) << Warnings << " warnings";
    }
}

} // namespace
