#pragma once

#include "Program.h"
#include "WindowFacts.h"
#include "XDisplay.h"
#include "XServer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// How the program is started and what its window must show before the wait ends.
struct WindowStart {
    // Added to the tests' environment, as Program takes it.
    std::vector<std::pair<std::string, std::string>> Environment{};
    // Whether what the program writes on standard error is kept for Errors(), and told if no window
    // appears.
    bool KeepErrors{false};
    std::string Title{WindowFacts::Title};
    std::chrono::milliseconds Timeout{std::chrono::seconds(10)};
    // Holds once the window found is ready; the wait looks for the window afresh each time, since Qt may
    // make it anew under another id.
    std::function<bool(XWindowId)> Ready{};
};

// The program as Command starts it on Display, which Screen is connected to, and its window: 0 when
// none titled as asked was ready within the time given.
struct StartedWindow {
    std::unique_ptr<Program> Run;
    XWindowId Window{};
    // Why Window is 0, for a failure message.
    std::string Missing;
};

// Starts the program and waits for its window, as a user waits for it.
StartedWindow StartWindow(const XDisplay& Screen, const std::string& Display,
                          const std::vector<std::string>& Command, const WindowStart& How = {});

// The program and its window on an X server of the test's own, what it writes on standard error kept:
// where most tests of how the program fails start. Started.Window is 0 where no window was ready.
struct WindowOnOwnServer {
    explicit WindowOnOwnServer(const std::vector<std::string>& Command,
                               std::vector<std::pair<std::string, std::string>> Environment = {});

    XServer Server;
    XDisplay Screen;
    StartedWindow Started;
};
