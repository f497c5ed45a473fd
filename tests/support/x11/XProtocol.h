#pragma once

// What the tests' X classes share of Xlib itself; only their .cpp files include it.
#include <X11/Xlib.h>

// A window manager's message to W under the WM_PROTOCOLS it takes part in: Protocol, at Time.
inline XEvent ProtocolMessage(Display* D, Window W, const char* Protocol, long Time) {
    XEvent Event{};
    Event.xclient.type = ClientMessage;
    Event.xclient.window = W;
    Event.xclient.message_type = XInternAtom(D, "WM_PROTOCOLS", False);
    Event.xclient.format = 32;
    Event.xclient.data.l[0] = static_cast<long>(XInternAtom(D, Protocol, False));
    Event.xclient.data.l[1] = Time;
    return Event;
}

// Xlib's own handler ends the process on any protocol error; a test wants the call to fail instead.
inline int KeepGoing(Display*, XErrorEvent*) {
    return 0;
}
