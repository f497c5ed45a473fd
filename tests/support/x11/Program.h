#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

// The program, started as a user starts it: on the given display, with no arguments.
class Program {
public:
    Program(const std::string& Executable, const std::string& Display);
    // Command is the program and its arguments, for running it under another tool such as valgrind;
    // Environment adds to the tests' own, and stands in place of the display, platform or runtime folder
    // that it names. With KeepErrors, what it writes on standard error is kept for Errors() instead of
    // joining the tests' own.
    Program(const std::vector<std::string>& Command, const std::string& Display,
            const std::vector<std::pair<std::string, std::string>>& Environment = {},
            bool KeepErrors = false);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t Pid() const { return FPid; }
    // Its resident memory now, in KiB, or -1 when that cannot be read.
    long ResidentKiB() const;

    // The exit status once it has ended within Timeout; none while it still runs.
    std::optional<int> WaitForExit(std::chrono::milliseconds Timeout);

    // What it has written on standard error so far, when started with KeepErrors.
    std::string Errors() const;

private:
    pid_t FPid{-1};
    std::optional<int> FStatus;
    std::string FRuntimeDir;
    std::string FErrorsFile;
};

// How a program that ends by itself ended: its exit status, or none when it was still running after
// the time it was given (it is then stopped), and all it wrote on standard error.
struct Ending {
    std::optional<int> ExitStatus;
    std::string Errors;
};

// Runs Command with exactly Environment, none of the tests' own, no standard input, and no other file
// of the tests' open.
Ending RunToEnd(const std::vector<std::string>& Command, const std::vector<std::string>& Environment,
                std::chrono::milliseconds Timeout = std::chrono::seconds(30));
