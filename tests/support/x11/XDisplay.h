#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Xlib's own header defines macros (None, Status, Bool) that clash with other headers, so it stays in
// the .cpp: a window is its X id here.
using XWindowId = unsigned long;
struct _XDisplay;

// What a capture of a window holds: 0xRRGGBB for each pixel, whatever the screen's depth, each channel
// scaled to 8 bits from the visual's own.
struct Picture {
    int Width{};
    int Height{};
    std::vector<std::uint32_t> Pixels;

    std::uint32_t At(int X, int Y) const { return Pixels[static_cast<std::size_t>(Y) * Width + X]; }
    Picture Part(int Left, int Top, int W, int H) const;
    friend bool operator==(const Picture&, const Picture&) = default;
};

// A connection to the X server with what a user's hands and eyes do: find a window, look at it,
// move the pointer, press buttons and keys, close a window the way a window manager asks to.
class XDisplay {
public:
    explicit XDisplay(const std::string& Name);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // A viewable top-level window with this title, also in a window manager's frame, or 0 when there is
    // none.
    XWindowId Find(const std::string& Title) const;
    std::string Title(XWindowId W) const;
    // The window's client area on the screen.
    struct Box {
        int X;
        int Y;
        int Width;
        int Height;
        friend bool operator==(const Box&, const Box&) = default;
    };
    Box Geometry(XWindowId W) const;
    // How far a window manager's frame reaches out from a window's client area on each side.
    struct Margins {
        int Left;
        int Top;
        int Right;
        int Bottom;
    };
    // The frame that a window manager says it has put around W (_NET_FRAME_EXTENTS), or none yet.
    std::optional<Margins> FrameExtents(XWindowId W) const;
    // The window that has the keyboard focus, or 0.
    XWindowId Focused() const;
    Picture Capture(XWindowId W) const;
    // Only the given part of the window's client area.
    Picture Capture(XWindowId W, int Left, int Top, int Width, int Height) const;
    // The width and height of the first icon in _NET_WM_ICON, or none.
    std::optional<std::pair<long, long>> IconSize(XWindowId W) const;

    void MoveTo(int X, int Y);
    void Button(unsigned Button, bool Down);
    void Key(const char* KeyName, bool Down);
    void Tap(const char* KeyName);
    // A drag from one point of W's client area to another (which may lie outside it).
    void Drag(XWindowId W, int X1, int Y1, int X2, int Y2, unsigned Button = 1);

    void Focus(XWindowId W);
    void Resize(XWindowId W, int Width, int Height);
    void Move(XWindowId W, int X, int Y);
    // Says, as a desktop's panel does through the root window's _NET_WORKAREA, which part of the screen
    // is left to windows.
    void SetWorkArea(const Box& Area);
    // A desktop's panel along one edge of the screen, as a dock window whose struts
    // (_NET_WM_STRUT_PARTIAL) leave Free to other windows; a window manager then says so in
    // _NET_WORKAREA itself.
    XWindowId Panel(const Box& Free);
    // What the root window's _NET_WORKAREA says is left to windows on the first desktop, or none.
    std::optional<Box> WorkArea() const;
    // Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
    void RequestClose(XWindowId W);
    // A plain black window of the test's own, above everything.
    XWindowId Cover(int X, int Y, int Width, int Height);
    void Destroy(XWindowId W);
    // Sends W's owner a notice that W was destroyed, as any client may, and destroys nothing.
    void SendDestroyNotice(XWindowId W);
    void Sync();

private:
    // The Count cardinals of W's property Name, when it holds just that many.
    std::optional<std::vector<long>> Cardinals(XWindowId W, const char* Name, long Count) const;

    _XDisplay* FDisplay;
};
