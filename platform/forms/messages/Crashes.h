#pragma once

#include <cstddef>
#include <string_view>

// Installs the handlers that print one line on standard error when a signal ends the process for a
// fault: SIGSEGV, SIGBUS, SIGABRT, SIGFPE and SIGILL, in the program or in a library under it. The line
// reads "NAME: the program crashed ..." and names the address-space limit (ulimit -v) where the process
// had reached it. Then the signal ends the process as it would have. A signal that something else
// already handles, as a sanitizer does, is left to it.
void InstallCrashHandlers(std::string_view Name) noexcept;

// Within this of its address-space limit the process had reached it: what a library fails to allocate
// when it crashes for want of memory is small.
inline constexpr unsigned long long ReachedWithin = 16ULL << 20;

// The line printed for a crash, in Line, of Size bytes at most, with its length returned: Start, then,
// where InUse bytes of address space came within ReachedWithin of Limit (0 for none), the limit; and a
// newline, always. Allocates nothing, for the signal handler.
std::size_t CrashLine(char* Line, std::size_t Size, std::string_view Start, unsigned long long InUse,
                      unsigned long long Limit);

// The pages of address space that the process takes, the first number of /proc/self/statm.
unsigned long long PagesOf(std::string_view Statm);
