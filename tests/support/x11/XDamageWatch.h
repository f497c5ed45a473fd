#pragma once

#include "XSession.h"

#include <string>
#include <vector>

// What the X server reports as drawn on a window, through the DAMAGE extension: every rectangle of the
// window that any request has changed, as the server reports each one.
class XDamageWatch {
public:
    XDamageWatch(const std::string& Display, XWindowId Window);
    ~XDamageWatch();
    XDamageWatch(const XDamageWatch&) = delete;
    XDamageWatch& operator=(const XDamageWatch&) = delete;

    // The rectangles reported since the last call, in the window's pixels.
    std::vector<XDisplay::Box> Take();

private:
    _XDisplay* FDisplay;
    unsigned long FDamage{};
    int FEventBase{};
};
