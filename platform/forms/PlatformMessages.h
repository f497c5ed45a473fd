#pragma once

#include <string>
#include <string_view>
#include <vector>

// What Qt's platform plugins say when the window system fails the program, read for the one line that
// the user is told instead.

// Whether Message is a platform's report that its connection to the display broke. Qt ends the
// process itself right after it.
bool SaysDisplayLost(std::string_view Message);

// Why no window system could be started, from the messages Qt gave while it tried, in order, and the
// fatal one it gave up with. Reads DISPLAY and WAYLAND_DISPLAY to name what is missing.
std::string StartUpFailure(const std::vector<std::string>& Said, std::string_view Fatal);
