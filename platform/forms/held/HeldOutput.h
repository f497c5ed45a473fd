#pragma once

#include <functional>
#include <string>
#include <string_view>

// What Qt and the libraries under it say while the program's window system starts and runs: held back
// and said as it came once the window has closed, or left unsaid where the program prints its one line
// instead, when the window system fails it.

// Runs StartQt, which makes Qt's application object, holding back Qt's messages and what the libraries
// write on standard error meanwhile. If Qt gives up, the program prints why in one line and ends with
// status 1. If it starts, what was held stays held, and so are the warnings Qt gives while the program
// runs; its debugging output goes on as it comes. A platform's report that the display was lost is
// printed once, in the program's own line, before Qt ends the process. What Qt cannot go on after (a
// fatal message, a thread that did not start) is printed in one line before the program ends with
// status 1. Either way, what was held goes unsaid: a failure is one line. Name starts each of these
// lines, and must outlive the program's use of Qt.
void StartHoldingQtMessages(std::string_view Name, const std::function<void()>& StartQt);

// The window has closed and the program ends well: what was held back is said as it was.
void SayHeldQtMessages();

// Prints Why in the program's line under Name, and exits with status 1 through exit(), which runs the
// exit-time clean-up: for a start-up that cannot go on, from the thread that starts. What was held goes
// unsaid.
[[noreturn]] void PrintAndExit(std::string_view Name, const std::string& Why);

// Prints Why in the program's line under Name, and ends the process at once with status 1: nothing of
// it runs again, no exit-time clean-up either. For when Qt is in the middle of something on some thread,
// or the thread that starts may never return. What was held goes unsaid.
[[noreturn]] void PrintAndExitAtOnce(std::string_view Name, const std::string& Why);
