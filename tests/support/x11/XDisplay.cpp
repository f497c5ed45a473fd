/*
 * Drives an X server over one Xlib connection: it finds windows by title, reads their pixels and
 * properties, and fakes pointer and key input through XTEST. The constructor installs an error
 * handler for the whole process that lets a failed request return, so the lookups test results
 * instead. Methods that change something end in a Sync, directly or through the method they call,
 * so the server has carried out the request by then, though the program that owns the window may
 * not have reacted yet. The property readers share Cardinals.
 */
#include "XDisplay.h"

#include "XProtocol.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>

// Copies row by row, the order in which At indexes Pixels. Nothing is clipped, so the part must
// lie wholly inside this picture.
Picture Picture::Part(int Left, int Top, int W, int H) const {
    Picture Result{W, H, {}};
    for (int Y = Top; Y < Top + H; ++Y)
        for (int X = Left; X < Left + W; ++X)
            Result.Pixels.push_back(At(X, Y));
    return Result;
}

XDisplay::XDisplay(const std::string& Name) : FDisplay(XOpenDisplay(Name.c_str())) {
    if (FDisplay == nullptr)
        throw std::runtime_error("cannot open display " + Name);
    XSetErrorHandler(KeepGoing);
    int Event, Error, Major, Minor;
    // MoveTo, Button and Key all send their input through XTEST, so a server without it is refused
    // here.
    if (!XTestQueryExtension(FDisplay, &Event, &Error, &Major, &Minor))
        throw std::runtime_error("the X server has no XTEST extension");
}

XDisplay::~XDisplay() {
    XCloseDisplay(FDisplay);
}

// The name is copied before Xlib's buffer is freed. A window without a name gives an empty string.
std::string XDisplay::Title(Window W) const {
    char* Name = nullptr;
    std::string Result;
    if (XFetchName(FDisplay, W, &Name) && Name != nullptr)
        Result = Name;
    XFree(Name);
    return Result;
}

// Searches the root's children and their children, but no deeper: a window without a frame is
// found at the first level, one put straight into a manager's frame at the second.
Window XDisplay::Find(const std::string& Title) const {
    const auto Children = [&](Window Parent) {
        Window Root, Up;
        Window* List = nullptr;
        unsigned Count = 0;
        std::vector<Window> Result;
        if (XQueryTree(FDisplay, Parent, &Root, &Up, &List, &Count))
            Result.assign(List, List + Count);
        XFree(List);
        return Result;
    };
    const auto Titled = [&](Window W) {
        XWindowAttributes Attributes;
        // A window may vanish between the tree query and this call, which then returns 0, and the
        // window is passed over.
        return XGetWindowAttributes(FDisplay, W, &Attributes) && Attributes.map_state == IsViewable &&
               this->Title(W) == Title;
    };
    for (const Window Top : Children(DefaultRootWindow(FDisplay))) {
        if (Titled(Top))
            return Top;
        for (const Window Inner : Children(Top))
            if (Titled(Inner))
                return Inner;
    }
    return 0;
}

XDisplay::Box XDisplay::Geometry(Window W) const {
    XWindowAttributes Attributes;
    XGetWindowAttributes(FDisplay, W, &Attributes);
    int X = 0, Y = 0;
    Window Child;
    // The attributes give a position relative to the parent, which may be a frame, so the window's
    // own origin is translated to the root's coordinates.
    XTranslateCoordinates(FDisplay, W, DefaultRootWindow(FDisplay), 0, 0, &X, &Y, &Child);
    return {X, Y, Attributes.width, Attributes.height};
}

Picture XDisplay::Capture(Window W) const {
    const Box Size = Geometry(W);
    return Capture(W, 0, 0, Size.Width, Size.Height);
}

Picture XDisplay::Capture(Window W, int Left, int Top, int Width, int Height) const {
    Picture Result{Width, Height, {}};
    // The server refuses to read a window that is not viewable or a part that reaches off the
    // screen; Xlib then returns null, which becomes an exception.
    XImage* Image = XGetImage(FDisplay, W, Left, Top, static_cast<unsigned>(Width),
                              static_cast<unsigned>(Height), AllPlanes, ZPixmap);
    if (Image == nullptr)
        throw std::runtime_error("cannot read the window's pixels");
    // A channel of the screen's visual, as 8 bits: 15-, 16- and 30-bit screens keep other widths.
    const auto Channel = [](unsigned long Pixel, unsigned long Mask) {
        // Counting the trailing zeros of 0 is undefined, so an empty mask is answered first.
        if (Mask == 0)
            return 0u;
        const int Shift = __builtin_ctzl(Mask);
        const unsigned long Most = Mask >> Shift;
        // Adding half of Most rounds to the nearest value. With mask 0xF800, Shift is 11 and Most
        // 31: a channel of 16 becomes (16 * 255 + 15) / 31 = 132, and 31 becomes 255.
        return static_cast<unsigned>((((Pixel & Mask) >> Shift) * 255 + Most / 2) / Most);
    };
    Result.Pixels.reserve(static_cast<std::size_t>(Width) * Height);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X) {
            const unsigned long Pixel = XGetPixel(Image, X, Y);
            Result.Pixels.push_back(Channel(Pixel, Image->red_mask) << 16 |
                                    Channel(Pixel, Image->green_mask) << 8 |
                                    Channel(Pixel, Image->blue_mask));
        }
    XDestroyImage(Image);
    return Result;
}

// Asks for at most Count items from the property's start and succeeds when that many arrive. A
// longer property passes too, its rest left unread, which IconSize relies on. A missing property,
// one of another type or a shorter one gives nullopt.
std::optional<std::vector<long>> XDisplay::Cardinals(Window W, const char* Name, long Count) const {
    Atom Type;
    int Format;
    unsigned long Items, Remaining;
    unsigned char* Data = nullptr;
    std::optional<std::vector<long>> Values;
    if (XGetWindowProperty(FDisplay, W, XInternAtom(FDisplay, Name, False), 0, Count, False, XA_CARDINAL,
                           &Type, &Format, &Items, &Remaining, &Data) == Success &&
        Items == static_cast<unsigned long>(Count)) {
        // Xlib hands over 32-bit items as an array of long, even where long has 64 bits.
        const auto* Read = reinterpret_cast<const long*>(Data);
        Values.emplace(Read, Read + Count);
    }
    XFree(Data);
    return Values;
}

std::optional<std::pair<long, long>> XDisplay::IconSize(Window W) const {
    // An icon's width and height stand before its pixels, so two items are enough.
    const auto Values = Cardinals(W, "_NET_WM_ICON", 2);
    if (!Values)
        return std::nullopt;
    return std::pair{(*Values)[0], (*Values)[1]};
}

std::optional<XDisplay::Margins> XDisplay::FrameExtents(Window W) const {
    const auto Values = Cardinals(W, "_NET_FRAME_EXTENTS", 4);
    if (!Values)
        return std::nullopt;
    // The property's order is left, right, top, bottom.
    return Margins{static_cast<int>((*Values)[0]), static_cast<int>((*Values)[2]),
                   static_cast<int>((*Values)[1]), static_cast<int>((*Values)[3])};
}

Window XDisplay::Focused() const {
    Window Focus = 0;
    int Revert = 0;
    XGetInputFocus(FDisplay, &Focus, &Revert);
    // PointerRoot means that focus follows the pointer, not a window, so it counts as no focus, as
    // None does, which is 0 already.
    return Focus == PointerRoot ? 0 : Focus;
}

void XDisplay::MoveTo(int X, int Y) {
    // Screen -1 means the one the pointer is on. XTEST takes a delay as its last argument, and
    // CurrentTime is 0, so the event happens at once.
    XTestFakeMotionEvent(FDisplay, -1, X, Y, CurrentTime);
    Sync();
}

void XDisplay::Button(unsigned Button, bool Down) {
    XTestFakeButtonEvent(FDisplay, Button, Down ? True : False, CurrentTime);
    Sync();
}

void XDisplay::Key(const char* KeyName, bool Down) {
    // A keysym leads to a physical key and no modifier is pressed with it, so "A" and "a" press
    // the same key. An unknown name also ends up as code 0.
    const KeyCode Code = XKeysymToKeycode(FDisplay, XStringToKeysym(KeyName));
    if (Code == 0)
        throw std::runtime_error(std::string("no key ") + KeyName);
    XTestFakeKeyEvent(FDisplay, Code, Down ? True : False, CurrentTime);
    Sync();
}

void XDisplay::Tap(const char* KeyName) {
    Key(KeyName, true);
    Key(KeyName, false);
}

void XDisplay::Drag(Window W, int X1, int Y1, int X2, int Y2, unsigned ButtonNumber) {
    // Read once, before the button goes down, so the path stays fixed on the screen even if the
    // drag moves the window.
    const Box Client = Geometry(W);
    MoveTo(Client.X + X1, Client.Y + Y1);
    Button(ButtonNumber, true);
    // A stop halfway gives the program a motion with the button held before the last one: from 10
    // to 50, the pointer passes 30.
    MoveTo(Client.X + (X1 + X2) / 2, Client.Y + (Y1 + Y2) / 2);
    MoveTo(Client.X + X2, Client.Y + Y2);
    Button(ButtonNumber, false);
}

void XDisplay::Focus(Window W) {
    XSetInputFocus(FDisplay, W, RevertToParent, CurrentTime);
    Sync();
}

void XDisplay::Resize(Window W, int Width, int Height) {
    XResizeWindow(FDisplay, W, static_cast<unsigned>(Width), static_cast<unsigned>(Height));
    Sync();
}

void XDisplay::Move(Window W, int X, int Y) {
    XMoveWindow(FDisplay, W, X, Y);
    Sync();
}

void XDisplay::SetWorkArea(const Box& Area) {
    // Properties of format 32 are passed to Xlib as long, whatever its size.
    const long Values[] = {Area.X, Area.Y, Area.Width, Area.Height};
    XChangeProperty(FDisplay, DefaultRootWindow(FDisplay), XInternAtom(FDisplay, "_NET_WORKAREA", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(Values), 4);
    Sync();
}

// Turns the free area into the widths kept at the four edges. On a 1000 by 800 screen, Free {0, 0,
// 1000, 760} gives Bottom 40 and a strip at Y 760. Free must leave some edge out, as X allows no
// window of zero width.
Window XDisplay::Panel(const Box& Free) {
    const int Screen = DefaultScreen(FDisplay);
    const int Width = DisplayWidth(FDisplay, Screen);
    const int Height = DisplayHeight(FDisplay, Screen);
    const long Left = Free.X, Right = Width - (Free.X + Free.Width), Top = Free.Y,
               Bottom = Height - (Free.Y + Free.Height);
    // The panel itself fills the edge it keeps: the first of bottom, top, left and right that it does.
    Box Strip{0, 0, Width, static_cast<int>(Bottom)};
    if (Bottom > 0)
        Strip.Y = Height - static_cast<int>(Bottom);
    else if (Top > 0)
        Strip.Height = static_cast<int>(Top);
    else if (Left > 0)
        Strip = {0, 0, static_cast<int>(Left), Height};
    else
        Strip = {Width - static_cast<int>(Right), 0, static_cast<int>(Right), Height};
    const Window W = XCreateSimpleWindow(
        FDisplay, DefaultRootWindow(FDisplay), Strip.X, Strip.Y, static_cast<unsigned>(Strip.Width),
        static_cast<unsigned>(Strip.Height), 0, BlackPixel(FDisplay, Screen), BlackPixel(FDisplay, Screen));
    const Atom Dock = XInternAtom(FDisplay, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(FDisplay, W, XInternAtom(FDisplay, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&Dock), 1);
    // The four widths come first, then a start and end along each edge in the same order, here the
    // edge's full length. The older _NET_WM_STRUT takes just the first four.
    const long Struts[] = {Left, Right,      Top, Bottom,    0, Height - 1,
                           0,    Height - 1, 0,   Width - 1, 0, Width - 1};
    XChangeProperty(FDisplay, W, XInternAtom(FDisplay, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(Struts), 12);
    XChangeProperty(FDisplay, W, XInternAtom(FDisplay, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(Struts), 4);
    // Mapped last, so that a window manager finds the type and struts in place when it handles the
    // map request.
    XMapWindow(FDisplay, W);
    Sync();
    return W;
}

std::optional<XDisplay::Box> XDisplay::WorkArea() const {
    const auto Values = Cardinals(DefaultRootWindow(FDisplay), "_NET_WORKAREA", 4);
    if (!Values)
        return std::nullopt;
    return Box{static_cast<int>((*Values)[0]), static_cast<int>((*Values)[1]), static_cast<int>((*Values)[2]),
               static_cast<int>((*Values)[3])};
}

void XDisplay::RequestClose(Window W) {
    XEvent Event = ProtocolMessage(FDisplay, W, "WM_DELETE_WINDOW", CurrentTime);
    // With no event mask, the server delivers the message to the client that created the window.
    XSendEvent(FDisplay, W, False, NoEventMask, &Event);
    Sync();
}

Window XDisplay::Cover(int X, int Y, int Width, int Height) {
    XSetWindowAttributes Attributes{};
    // Override-redirect keeps a window manager from framing or placing the window, so it appears
    // exactly where asked.
    Attributes.override_redirect = True;
    Attributes.background_pixel = BlackPixel(FDisplay, DefaultScreen(FDisplay));
    const Window W = XCreateWindow(FDisplay, DefaultRootWindow(FDisplay), X, Y, static_cast<unsigned>(Width),
                                   static_cast<unsigned>(Height), 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWOverrideRedirect | CWBackPixel, &Attributes);
    XMapRaised(FDisplay, W);
    Sync();
    return W;
}

void XDisplay::Destroy(Window W) {
    XDestroyWindow(FDisplay, W);
    Sync();
}

void XDisplay::SendDestroyNotice(Window W) {
    XEvent Event{};
    Event.xdestroywindow.type = DestroyNotify;
    Event.xdestroywindow.event = W;
    Event.xdestroywindow.window = W;
    // The notice reaches the clients that selected structure events on W, the same ones that would
    // hear of a real destruction.
    XSendEvent(FDisplay, W, False, StructureNotifyMask, &Event);
    Sync();
}

void XDisplay::Sync() {
    // Waits until the server has handled everything sent so far; False keeps the events already
    // queued.
    XSync(FDisplay, False);
}
