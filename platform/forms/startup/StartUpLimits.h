#pragma once

#include <chrono>
#include <optional>
#include <string>

class QScreen;

// How long Qt may take to reach its display before the program stops waiting. A local display answers
// within milliseconds and one forwarded over a network within a second or two; Qt waits without end for
// one that takes the connection and never answers, such as a stale forwarded display.
inline constexpr std::chrono::seconds DisplayAnswerBound{20};

// How long the session bus may take to answer before the program goes on without it. A bus answers a
// local client within milliseconds, even on a loaded desktop. One that takes the connection and never
// answers (a session left behind by ssh or tmux) would hold the window back for good. Qt waits for it
// without end once the first control is named. Qt makes its session-bus connection once, so a bus that
// answers later than this is not used.
inline constexpr std::chrono::seconds SessionBusAnswerBound{3};

// Why the process cannot start the window, before Qt starts: too little stack, too few files it can
// open, or settings that ask Qt to scale absurdly. Nothing where it can.
std::optional<std::string> UnmetLimit();

// Under an address-space limit (ulimit -v), makes every thread share the first heap.
void ShareOneHeapUnderAnAddressLimit();

// Why Qt cannot paint the window on Screen, the primary one, null where Qt has none. Nothing where it
// can.
std::optional<std::string> UnusableScreen(const QScreen* Screen);
