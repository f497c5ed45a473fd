/*
 * Serves both sides of a fork. In the child, SendErrorsTo redirects standard error and Exec
 * replaces the process, and either ends the child when it fails; in the parent, WaitForEnd polls
 * for an exit status and Stop ends a process, by force if need be. Both of these collect the
 * child, so once one has seen a pid end, neither may be given it again.
 */
#include "Children.h"

#include "WaitUntil.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The exit status as a shell gives it: 128 and the signal for a process that a signal ended.
int StatusOf(int WaitStatus) {
    // A child ended by SIGKILL, signal 9, gives 128 + 9 = 137.
    return WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : 128 + WTERMSIG(WaitStatus);
}

} // namespace

std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& Set,
                                         const std::vector<std::string>& Unset) {
    std::vector<std::string> Result;
    for (char** Entry = environ; *Entry != nullptr; ++Entry) {
        const std::string Text(*Entry);
        const std::string Key = Text.substr(0, Text.find('='));
        const auto Named = [&](const std::string& Name) { return Name == Key; };
        // An inherited variable that Set names is left out here, or the result would hold two
        // entries for one key.
        if (std::none_of(Unset.begin(), Unset.end(), Named) &&
            std::none_of(Set.begin(), Set.end(), [&](const auto& Pair) { return Pair.first == Key; }))
            Result.push_back(Text);
    }
    for (const auto& [Key, Value] : Set)
        Result.push_back(Key + "=" + Value);
    return Result;
}

// In the child: it ends with the tests even where they end without a word, as on an abort, since an X
// server left running would hold open the output that CTest waits on.
[[noreturn]] void Exec(const std::vector<std::string>& Arguments,
                       const std::vector<std::string>& Environment) {
    // The death signal covers only a parent that dies after prctl. If it dies between the two
    // getppid calls, the child has a new parent by the second one and ends itself.
    const pid_t Parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != Parent)
        _exit(127);
    // These arrays borrow the strings' own memory and end with a null pointer, as execvpe
    // requires.
    std::vector<char*> Argv;
    for (const std::string& Argument : Arguments)
        Argv.push_back(const_cast<char*>(Argument.c_str()));
    Argv.push_back(nullptr);
    std::vector<char*> Envp;
    for (const std::string& Entry : Environment)
        Envp.push_back(const_cast<char*>(Entry.c_str()));
    Envp.push_back(nullptr);
    execvpe(Argv[0], Argv.data(), Envp.data());
    // Reached only when execvpe fails. _exit skips the exit handlers and buffered output that the
    // fork copied from the tests.
    std::perror(Argv[0]);
    _exit(127);
}

std::optional<int> WaitForEnd(pid_t Pid, std::chrono::milliseconds Timeout) {
    std::optional<int> Ended;
    WaitUntil(
        [&] {
            int WaitStatus = 0;
            // With WNOHANG, waitpid gives 0 while the child runs, so Ended stays empty on a
            // timeout and the child is left running.
            if (waitpid(Pid, &WaitStatus, WNOHANG) == Pid)
                Ended = StatusOf(WaitStatus);
            return Ended.has_value();
        },
        Timeout);
    return Ended;
}

std::string ReadAll(const std::string& Path) {
    std::ifstream File(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

void SendErrorsTo(const std::string& Path) {
    const int File = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (File < 0) {
        std::perror(Path.c_str());
        _exit(127);
    }
    dup2(File, STDERR_FILENO);
    close(File);
}

void Stop(pid_t Pid) {
    // kill takes 0 as the caller's whole process group and -1 as every process it may signal, so
    // the pid of a failed fork must not reach it.
    if (Pid <= 0)
        return;
    kill(Pid, SIGTERM);
    // 200 tries with pauses of 10 ms give the process about two seconds to act on SIGTERM; SIGKILL
    // cannot be caught or ignored.
    for (int Tries = 0; Tries < 200; ++Tries) {
        if (waitpid(Pid, nullptr, WNOHANG) == Pid)
            return;
        struct timespec Pause {
            0, 10'000'000
        };
        nanosleep(&Pause, nullptr);
    }
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
}
