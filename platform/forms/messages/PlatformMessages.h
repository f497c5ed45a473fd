#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the platform's messages say when the window system fails the program, read for the one line
// that the program prints instead: Qt's messages, and what the libraries under it write themselves.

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

// The line for Message when it is Qt's report that a thread did not start: Qt goes on without it.
std::optional<std::string> ThreadNotStarted(std::string_view Message);

// The line for a fatal message of Qt's, after which Qt would abort.
std::string QtCannotGoOn(std::string_view Fatal);

// Whether Message is Qt's report that a widget was painted with no image to paint in.
bool SaysWidgetUnpaintable(std::string_view Message);

// Whether what the libraries wrote holds Xlib's own line before it ends the process, when its
// connection to the X server broke.
bool SaysXlibConnectionBroke(std::string_view Written);

// The display Qt is reaching for, by the environment's own bytes: "the X11 display ..." or
// "the Wayland display ...".
std::string UnansweredDisplay();
