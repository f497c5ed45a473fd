/*
 * Opens its own connection to the X server and has it report what is drawn on one window. The
 * reports gather in that connection's event queue from construction on, and Take empties the queue
 * into a list.
 */
#include "XDamageWatch.h"

#include <X11/Xlib.h>

#include <X11/extensions/Xdamage.h>

#include <stdexcept>

XDamageWatch::XDamageWatch(const std::string& Display, XWindowId Window)
    : FDisplay(XOpenDisplay(Display.c_str())) {
    if (FDisplay == nullptr)
        throw std::runtime_error("cannot open display " + Display);
    int ErrorBase = 0;
    if (!XDamageQueryExtension(FDisplay, &FEventBase, &ErrorBase)) {
        XCloseDisplay(FDisplay);
        throw std::runtime_error("the X server has no DAMAGE extension");
    }
    // Raw reports come for each change without the damage having to be subtracted first.
    FDamage = XDamageCreate(FDisplay, Window, XDamageReportRawRectangles);
    // The watch is in force on the server before the constructor returns.
    XSync(FDisplay, False);
}

XDamageWatch::~XDamageWatch() {
    XDamageDestroy(FDisplay, FDamage);
    XCloseDisplay(FDisplay);
}

std::vector<XDisplay::Box> XDamageWatch::Take() {
    // A round trip first, so that every report the server made before this call has arrived.
    XSync(FDisplay, False);
    std::vector<XDisplay::Box> Reported;
    while (XPending(FDisplay) > 0) {
        XEvent Event;
        XNextEvent(FDisplay, &Event);
        // The server assigns the extension's event numbers at run time, so the type is compared
        // relative to its base.
        if (Event.type != FEventBase + XDamageNotify)
            continue;
        const auto& Damage = reinterpret_cast<const XDamageNotifyEvent&>(Event);
        Reported.push_back({Damage.area.x, Damage.area.y, Damage.area.width, Damage.area.height});
    }
    return Reported;
}
