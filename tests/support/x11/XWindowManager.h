#pragma once

#include "XDisplay.h"

#include <string>

#include <sys/types.h>

// A window manager that users run (openbox or metacity), started on the test's X server as a child of
// the test. It has a home, configuration and runtime folder of the test's own, so that nothing of the
// user's reaches it. It has no session manager or session bus to talk to. The constructor returns once
// it has taken the screen; the destructor ends it and waits until the server has let its screen go.
class XWindowManager {
public:
    // Whether Command, such as "openbox", is on the PATH.
    static bool Installed(const std::string& Command);

    XWindowManager(const std::string& Display, const std::string& Command);
    ~XWindowManager();
    XWindowManager(const XWindowManager&) = delete;
    XWindowManager& operator=(const XWindowManager&) = delete;

    // Closes W as the manager's own close does: through the root window's _NET_CLOSE_WINDOW, which the
    // manager turns into the WM_DELETE_WINDOW request to the window, as its close button does.
    void Close(XWindowId W);
    // Pings W and waits until it has answered, and so has handled all that came before.
    void Settle(XWindowId W);

private:
    // The window by which the manager says that it runs (_NET_SUPPORTING_WM_CHECK), or 0.
    XWindowId CheckWindow() const;
    // Whether the manager's event loop answers, and so has started.
    bool Answers();
    std::string Log() const;

    _XDisplay* FDisplay{};
    pid_t FPid{-1};
    std::string FFolder;
    XWindowId FCheck{};
    long FPings{};
};
