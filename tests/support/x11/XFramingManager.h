#pragma once

#include "XDisplay.h"

#include <string>
#include <utility>
#include <vector>

// A window manager of the test's own, for what a frame changes. Each top-level window that asks to be
// mapped is put into a plain frame with these margins, placed as the window's gravity says. By ICCCM,
// with north-west gravity the frame goes where the window asked to be; with static gravity the window
// itself does. The window's requests to move or resize move or resize the frame around it. It does its
// work only in Handle, which a test calls while it waits.
class XFramingManager {
public:
    using Margins = XDisplay::Margins;
    XFramingManager(const std::string& Display, Margins Frame);
    ~XFramingManager();
    XFramingManager(const XFramingManager&) = delete;
    XFramingManager& operator=(const XFramingManager&) = delete;

    // Answers the requests that have come in.
    void Handle();
    // Moves the frame around Client as a user's drag of its title bar does.
    void Drag(XWindowId Client, int FrameX, int FrameY);
    // Pings Client and answers requests until it has answered, and so has handled all that came before.
    void Settle(XWindowId Client);

private:
    XWindowId FrameOf(XWindowId Client) const;
    void Frame(XWindowId Client);
    void Configure(XWindowId Client, unsigned long Mask, int X, int Y, int Width, int Height);
    void Notify(XWindowId Client, int FrameX, int FrameY, int Width, int Height);

    _XDisplay* FDisplay;
    Margins FMargins;
    // Each framed window's frame.
    std::vector<std::pair<XWindowId, XWindowId>> FFrames;
    long FPings{};
    long FAnswered{};
};
