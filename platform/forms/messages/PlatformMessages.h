#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What Qt says while the program's window system starts and runs: held back, and read for the one
// line that the user is told instead, when the window system fails the program.

// Whether Message is a platform's report that its connection to the display broke. Qt ends the
// process itself right after it.
bool SaysDisplayLost(std::string_view Message);

// Why no window system could be started, from the messages Qt gave while it tried, in order, and the
// fatal one it gave up with, and what the libraries under it wrote on standard error themselves
// meanwhile. Reads DISPLAY, WAYLAND_DISPLAY and XDG_RUNTIME_DIR to name what is missing.
std::string StartUpFailure(const std::vector<std::string>& Said, std::string_view Fatal,
                           std::string_view Written);

// Why nobody can see the window, when Message is a platform plugin's report that it cannot show it,
// which Qt goes on after as though it could: Platform names the plugin, and Setting is QT_QPA_PLATFORM,
// which holds its parameters.
std::optional<std::string> UnseenWindow(std::string_view Message, std::string_view Platform,
                                        std::string_view Setting);

// Runs StartQt, which makes Qt's application object, holding back Qt's messages and what the libraries
// write on standard error meanwhile. If Qt gives up, the user is told why in one line and the program
// ends with status 1. If it starts, what was held stays held, and so are the warnings Qt gives while
// the program runs; its debugging output goes on as it comes. A platform's report that the display was
// lost is told once, in the program's own line, before Qt ends the process. What Qt cannot go on after
// (a fatal message, a thread that did not start) is told in one line before the program ends with
// status 1. Either way, what was held goes unsaid: a failure is told in one line.
void StartHoldingQtMessages(const std::function<void()>& StartQt);

// The window has closed and the program ends well: what was held back is said as it was.
void SayHeldQtMessages();

// The program cannot go on without a window system it can use (a message box would need one): tells
// Why in one line and ends with status 1.
[[noreturn]] void EndStartUp(const std::string& Why);
