/*
 * Acts as a small window manager: it takes over map and configure requests on the root window and
 * puts each client into a frame of fixed margins. Handle turns queued events into calls to Frame
 * and Configure, and both use FFrames to tell framed clients from unframed ones. After each
 * placement of a framed client, Notify tells it where it stands on the screen. Settle sends a
 * numbered ping and runs Handle until the matching answer arrives.
 */
#include "XFramingManager.h"

#include "WaitUntil.h"
#include "XProtocol.h"

#include <X11/Xutil.h>

#include <stdexcept>

XFramingManager::XFramingManager(const std::string& Name, Margins Frame)
    : FDisplay(XOpenDisplay(Name.c_str())), FMargins(Frame) {
    if (FDisplay == nullptr)
        throw std::runtime_error("cannot open display " + Name);
    XSetErrorHandler(KeepGoing);
    // X grants this mask on the root to one client at a time, so the display must have no other
    // window manager. Windows mapped before this point get no frame until they ask to be mapped
    // again.
    XSelectInput(FDisplay, DefaultRootWindow(FDisplay), SubstructureRedirectMask);
    XSync(FDisplay, False);
}

XFramingManager::~XFramingManager() {
    XCloseDisplay(FDisplay);
}

void XFramingManager::Handle() {
    while (XPending(FDisplay) > 0) {
        XEvent Event;
        XNextEvent(FDisplay, &Event);
        if (Event.type == MapRequest) {
            Frame(Event.xmaprequest.window);
        } else if (Event.type == ConfigureRequest) {
            const XConfigureRequestEvent& Request = Event.xconfigurerequest;
            Configure(Request.window, Request.value_mask, Request.x, Request.y, Request.width,
                      Request.height);
        } else if (Event.type == ClientMessage && static_cast<Atom>(Event.xclient.data.l[0]) ==
                                                      XInternAtom(FDisplay, "_NET_WM_PING", False)) {
            // A client answers by sending the ping back to the root window, with the number from
            // Settle still in this slot.
            FAnswered = Event.xclient.data.l[1];
        }
    }
    XSync(FDisplay, False);
}

namespace {

// A window without size hints, or whose hints name no gravity, counts as not static.
bool HasStaticGravity(Display* D, Window W) {
    XSizeHints Hints{};
    long Supplied = 0;
    return XGetWMNormalHints(D, W, &Hints, &Supplied) && (Hints.flags & PWinGravity) &&
           Hints.win_gravity == StaticGravity;
}

} // namespace

Window XFramingManager::FrameOf(Window Client) const {
    for (const auto& [Framed, Outer] : FFrames)
        if (Framed == Client)
            return Outer;
    return 0;
}

void XFramingManager::Frame(Window Client) {
    // A client that hid itself and asks to be shown again still sits in its frame, which was left
    // mapped, so it needs no second one.
    if (FrameOf(Client) != 0) {
        XMapWindow(FDisplay, Client);
        return;
    }
    XWindowAttributes Inner;
    if (!XGetWindowAttributes(FDisplay, Client, &Inner))
        return;
    const bool Static = HasStaticGravity(FDisplay, Client);
    // With a left margin of 5, a static client at 100 gets its frame at 95 and stays at 100; any
    // other gets its frame at 100 and moves to 105.
    const int X = Static ? Inner.x - FMargins.Left : Inner.x;
    const int Y = Static ? Inner.y - FMargins.Top : Inner.y;
    const int Screen = DefaultScreen(FDisplay);
    const Window Outer =
        XCreateSimpleWindow(FDisplay, DefaultRootWindow(FDisplay), X, Y,
                            static_cast<unsigned>(Inner.width + FMargins.Left + FMargins.Right),
                            static_cast<unsigned>(Inner.height + FMargins.Top + FMargins.Bottom), 0,
                            BlackPixel(FDisplay, Screen), BlackPixel(FDisplay, Screen));
    // The window's own requests to move or resize come here now that the frame is its parent.
    XSelectInput(FDisplay, Outer, SubstructureRedirectMask);
    // Closing this connection destroys the frames. The save set makes the server hand the client
    // back to the root first, instead of destroying it with its frame.
    XAddToSaveSet(FDisplay, Client);
    XReparentWindow(FDisplay, Client, Outer, FMargins.Left, FMargins.Top);
    // The manager's own map calls are not redirected to itself. The client is mapped first, so it
    // shows together with its frame.
    XMapWindow(FDisplay, Client);
    XMapWindow(FDisplay, Outer);
    FFrames.emplace_back(Client, Outer);
    Notify(Client, X, Y, Inner.width, Inner.height);
}

void XFramingManager::Configure(Window Client, unsigned long Mask, int X, int Y, int Width, int Height) {
    const Window Outer = FrameOf(Client);
    // An unframed window gets the place and size it asks for, from which Frame later starts.
    // Border and stacking requests are left out.
    if (Outer == 0) {
        XWindowChanges Changes{};
        Changes.x = X;
        Changes.y = Y;
        Changes.width = Width;
        Changes.height = Height;
        XConfigureWindow(FDisplay, Client, static_cast<unsigned>(Mask & (CWX | CWY | CWWidth | CWHeight)),
                         &Changes);
        return;
    }
    XWindowAttributes Inner, Around;
    if (!XGetWindowAttributes(FDisplay, Client, &Inner) || !XGetWindowAttributes(FDisplay, Outer, &Around))
        return;
    // A window of static gravity asks for its own place, any other for its frame's; a coordinate it does
    // not ask for stays as it is.
    const bool Static = HasStaticGravity(FDisplay, Client);
    const int Left = Static ? FMargins.Left : 0;
    const int Top = Static ? FMargins.Top : 0;
    // With static gravity and a left margin of 5, a request for 200 puts the frame at 195. Without
    // a request, a frame at 95 gives 95 + 5 - 5 and stays put.
    const int FrameX = (Mask & CWX ? X : Around.x + Left) - Left;
    const int FrameY = (Mask & CWY ? Y : Around.y + Top) - Top;
    const int W = Mask & CWWidth ? Width : Inner.width;
    const int H = Mask & CWHeight ? Height : Inner.height;
    XMoveResizeWindow(FDisplay, Outer, FrameX, FrameY,
                      static_cast<unsigned>(W + FMargins.Left + FMargins.Right),
                      static_cast<unsigned>(H + FMargins.Top + FMargins.Bottom));
    // The client keeps its offset inside the frame; only its size can change here.
    XMoveResizeWindow(FDisplay, Client, FMargins.Left, FMargins.Top, static_cast<unsigned>(W),
                      static_cast<unsigned>(H));
    Notify(Client, FrameX, FrameY, W, H);
}

void XFramingManager::Drag(Window Client, int FrameX, int FrameY) {
    XWindowAttributes Inner;
    const Window Outer = FrameOf(Client);
    if (Outer == 0 || !XGetWindowAttributes(FDisplay, Client, &Inner))
        throw std::runtime_error("no framed window to drag");
    // Only the frame moves. The client's place within it is unchanged, so without Notify the
    // client would not learn that it moved on the screen.
    XMoveWindow(FDisplay, Outer, FrameX, FrameY);
    Notify(Client, FrameX, FrameY, Inner.width, Inner.height);
    XSync(FDisplay, False);
}

void XFramingManager::Settle(Window Client) {
    // Where a window manager puts the time, a number of the ping's own, which the answer carries back.
    XEvent Event = ProtocolMessage(FDisplay, Client, "_NET_WM_PING", ++FPings);
    Event.xclient.data.l[2] = static_cast<long>(Client);
    XSendEvent(FDisplay, Client, False, NoEventMask, &Event);
    XSync(FDisplay, False);
    if (!WaitUntil([&] {
            // Handle must run inside the wait, as it alone records answers. Comparing with the
            // newest number keeps a late answer to an earlier ping from ending the wait.
            Handle();
            return FAnswered == FPings;
        }))
        throw std::runtime_error("the window did not answer a ping");
}

// Where the window now stands on the screen, which it cannot tell from its own place in the frame.
void XFramingManager::Notify(Window Client, int FrameX, int FrameY, int Width, int Height) {
    XEvent Event{};
    Event.xconfigure.type = ConfigureNotify;
    Event.xconfigure.event = Client;
    Event.xconfigure.window = Client;
    // The position sent is that of the client area relative to the root: a frame at 95 with a
    // margin of 5 gives 100.
    Event.xconfigure.x = FrameX + FMargins.Left;
    Event.xconfigure.y = FrameY + FMargins.Top;
    Event.xconfigure.width = Width;
    Event.xconfigure.height = Height;
    XSendEvent(FDisplay, Client, False, StructureNotifyMask, &Event);
}
