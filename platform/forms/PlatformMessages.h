#pragma once

#include <string_view>

// What Qt's platform plugins say when the window system fails the program, read for the one line that
// the user is told instead.

// Whether Message is a platform's report that its connection to the display broke. Qt ends the
// process itself right after it.
bool SaysDisplayLost(std::string_view Message);
