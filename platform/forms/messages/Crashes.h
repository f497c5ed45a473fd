#pragma once

#include <string_view>

// From now on, a signal that ends the process for a fault (SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL),
// in the program or in a library under it, is told in one line on standard error, "NAME: the program
// crashed ...", naming the address-space limit (ulimit -v) where the process had reached it; then the
// signal ends the process as it would have. A signal that something else already handles, as a
// sanitizer does, is left to it.
void TellCrashes(std::string_view Name) noexcept;
