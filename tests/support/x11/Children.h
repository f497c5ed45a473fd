#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

// What the tests' X servers and programs share of starting a child process and seeing it end.

// The tests' own environment, without the variables in Unset, and with those in Set as given.
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& Set,
                                         const std::vector<std::string>& Unset);

// In the child: runs Arguments with exactly Environment, and ends the child with the tests.
[[noreturn]] void Exec(const std::vector<std::string>& Arguments,
                       const std::vector<std::string>& Environment);

// The exit status once Pid has ended within Timeout, as a shell gives it.
std::optional<int> WaitForEnd(pid_t Pid, std::chrono::milliseconds Timeout);

// All of a file's bytes.
std::string ReadAll(const std::string& Path);

// In the child: standard error goes to Path.
void SendErrorsTo(const std::string& Path);

// Ends Pid, asking first, and waits for it.
void Stop(pid_t Pid);
