/*
 * Runs programs in child processes and reports how they ended. A Program lives with its object:
 * the constructor starts it in an environment with its own runtime directory, and the destructor
 * stops it if it has not been seen to end, then cleans up. RunToEnd does all of that in one call,
 * with the caller's environment alone. Standard error is kept in a file in the temporary
 * directory, which the parent reads back.
 */
#include "Program.h"

#include "Children.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

Program::Program(const std::string& Executable, const std::string& Display)
    : Program(std::vector<std::string>{Executable}, Display) {}

Program::Program(const std::vector<std::string>& Command, const std::string& Display,
                 const std::vector<std::pair<std::string, std::string>>& Extra, bool KeepErrors) {
    // mkdtemp writes the final name over the X's, so this must be a writable array. It makes the
    // directory for its owner alone, as XDG_RUNTIME_DIR requires.
    char Template[] = "/tmp/pellandor-runtime-XXXXXX";
    if (mkdtemp(Template) == nullptr)
        throw std::runtime_error("cannot make a runtime directory");
    FRuntimeDir = Template;
    if (KeepErrors)
        FErrorsFile = FRuntimeDir + "/stderr";
    std::vector<std::pair<std::string, std::string>> Set{
        {"DISPLAY", Display}, {"QT_QPA_PLATFORM", "xcb"}, {"XDG_RUNTIME_DIR", FRuntimeDir}};
    // What the case sets stands in place of the default of the same name.
    for (const auto& Pair : Extra) {
        // Replaced rather than added, since EnvironmentWith writes out each pair it is given: an
        // Extra of QT_QPA_PLATFORM with "offscreen" takes the place of "xcb" instead of standing
        // beside it.
        const auto Same =
            std::find_if(Set.begin(), Set.end(), [&](const auto& Each) { return Each.first == Pair.first; });
        if (Same != Set.end())
            *Same = Pair;
        else
            Set.push_back(Pair);
    }
    // WAYLAND_DISPLAY is removed so that the program does not see the Wayland session the tests
    // may be running in.
    const std::vector<std::string> Environment = EnvironmentWith(Set, {"WAYLAND_DISPLAY"});
    FPid = fork();
    if (FPid == 0) {
        if (KeepErrors)
            SendErrorsTo(FErrorsFile);
        Exec(Command, Environment);
    }
    if (FPid < 0)
        throw std::runtime_error("cannot start " + Command.front());
}

Program::~Program() {
    // Once FStatus is set, the child has been collected and its pid may belong to another process,
    // so it must not be signalled.
    if (!FStatus)
        Stop(FPid);
    // rmdir removes only an empty directory, so this file has to go first.
    if (!FErrorsFile.empty())
        unlink(FErrorsFile.c_str());
    rmdir(FRuntimeDir.c_str());
}

std::optional<int> Program::WaitForExit(std::chrono::milliseconds Timeout) {
    // A child's status can be collected only once, so it is kept for later calls. After a timeout
    // it is still empty, and the next call waits again.
    if (!FStatus)
        FStatus = WaitForEnd(FPid, Timeout);
    return FStatus;
}

std::string Program::Errors() const {
    return FErrorsFile.empty() ? std::string() : ReadAll(FErrorsFile);
}

Ending RunToEnd(const std::vector<std::string>& Command, const std::vector<std::string>& Environment,
                std::chrono::milliseconds Timeout) {
    char Template[] = "/tmp/pellandor-run-XXXXXX";
    if (mkdtemp(Template) == nullptr)
        throw std::runtime_error("cannot make a directory for the program's standard error");
    const std::string Folder = Template;
    const std::string ErrorsFile = Folder + "/stderr";
    const pid_t Pid = fork();
    if (Pid == 0) {
        const int Null = open("/dev/null", O_RDONLY);
        dup2(Null, STDIN_FILENO);
        SendErrorsTo(ErrorsFile);
        // Nothing of the tests' own open either, as a program started from a shell has: a case that
        // limits the files it may open counts on it.
        closefrom(STDERR_FILENO + 1);
        Exec(Command, Environment);
    }
    if (Pid < 0)
        throw std::runtime_error("cannot start " + Command.front());
    Ending Result;
    Result.ExitStatus = WaitForEnd(Pid, Timeout);
    // Stopped before its errors are read, so that the program itself can add no more to them.
    // ExitStatus stays empty to show that the time ran out.
    if (!Result.ExitStatus)
        Stop(Pid);
    Result.Errors = ReadAll(ErrorsFile);
    unlink(ErrorsFile.c_str());
    rmdir(Folder.c_str());
    return Result;
}

long Program::ResidentKiB() const {
    // From "VmRSS:   5120 kB", substr(6) drops the label, and stol skips the blanks and stops at
    // the unit, giving 5120. Without such a line, or such a file, the loop ends and the result is
    // -1.
    std::ifstream Figures("/proc/" + std::to_string(FPid) + "/status");
    for (std::string Line; std::getline(Figures, Line);)
        if (Line.rfind("VmRSS:", 0) == 0)
            return std::stol(Line.substr(6));
    return -1;
}
