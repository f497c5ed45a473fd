// The least a release can cost on X: the drawing program in bare Xlib, which draws the one new ellipse
// straight onto the window and flushes, with no toolkit, no image of its own and no threads. Its bar is
// a strip with the colour list's box at the list's place, filled with the chosen colour, so that the
// benchmark can see the keys it sends arrive as it sees them in the other programs.
#include "WindowFacts.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace WindowFacts;

constexpr std::uint32_t BarGrey = 0xD4D0C8;

struct Box {
    int X;
    int Y;
    unsigned Width;
    unsigned Height;
    int Colour;
};

class Drawing {
public:
    explicit Drawing(Display* AScreen) : Screen(AScreen) {
        const int Number = DefaultScreen(Screen);
        XSetWindowAttributes Attributes{};
        Attributes.background_pixel = White;
        Attributes.event_mask =
            ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | StructureNotifyMask;
        Window = XCreateWindow(Screen, RootWindow(Screen, Number), DesignedLeft, DesignedTop, ClientWidth,
                               ClientHeight, 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWBackPixel | CWEventMask, &Attributes);
        XStoreName(Screen, Window, "Plain Xlib - Drawing");
        DeleteWindow = XInternAtom(Screen, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(Screen, Window, &DeleteWindow, 1);
        Pen = XCreateGC(Screen, Window, 0, nullptr);
        XMapWindow(Screen, Window);
    }

    ~Drawing() {
        XFreeGC(Screen, Pen);
        XDestroyWindow(Screen, Window);
    }

    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    // Until the window is asked to close.
    void Run() {
        for (;;) {
            XEvent Event;
            XNextEvent(Screen, &Event);
            switch (Event.type) {
            case Expose:
                if (Event.xexpose.count == 0)
                    DrawAll();
                break;
            case ButtonPress:
                StartX = Event.xbutton.x;
                StartY = Event.xbutton.y;
                break;
            case ButtonRelease:
                Add(Event.xbutton.x, Event.xbutton.y);
                break;
            case KeyPress:
                Key(XLookupKeysym(&Event.xkey, 0));
                break;
            case ClientMessage:
                if (static_cast<Atom>(Event.xclient.data.l[0]) == DeleteWindow)
                    return;
                break;
            default:
                break;
            }
        }
    }

private:
    void Add(int EndX, int EndY) {
        const Box Shape{std::min(StartX, EndX), std::min(StartY, EndY),
                        static_cast<unsigned>(std::abs(EndX - StartX)),
                        static_cast<unsigned>(std::abs(EndY - StartY)), Chosen};
        Boxes.push_back(Shape);
        DrawOne(Shape);
        XFlush(Screen);
    }

    void Key(KeySym Symbol) {
        if (Symbol == XK_Down)
            Chosen = std::min(Chosen + 1, 3);
        else if (Symbol == XK_Up)
            Chosen = std::max(Chosen - 1, 0);
        else
            return;
        DrawList();
        XFlush(Screen);
    }

    void DrawList() {
        XSetForeground(Screen, Pen, Fills[Chosen]);
        XFillRectangle(Screen, Window, Pen, ColourListLeft, ListTop, ListWidth, ListHeight);
    }

    void DrawOne(const Box& Shape) {
        if (Shape.Width == 0 || Shape.Height == 0)
            return;
        XSetForeground(Screen, Pen, Fills[Shape.Colour]);
        XFillArc(Screen, Window, Pen, Shape.X, Shape.Y, Shape.Width, Shape.Height, 0, 360 * 64);
        XSetForeground(Screen, Pen, Black);
        XDrawArc(Screen, Window, Pen, Shape.X, Shape.Y, Shape.Width - 1, Shape.Height - 1, 0, 360 * 64);
    }

    void DrawAll() {
        XSetForeground(Screen, Pen, BarGrey);
        XFillRectangle(Screen, Window, Pen, 0, 0, 8192, BarHeight);
        DrawList();
        for (const Box& Shape : Boxes)
            DrawOne(Shape);
        XFlush(Screen);
    }

    Display* Screen;
    ::Window Window{};
    Atom DeleteWindow{};
    GC Pen{};
    int StartX{};
    int StartY{};
    int Chosen{};
    std::vector<Box> Boxes;
};

} // namespace

int main() {
    Display* Screen = XOpenDisplay(nullptr);
    if (Screen == nullptr) {
        std::fprintf(stderr, "pellandor_plain_xlib_drawing: cannot open the display\n");
        return 1;
    }
    {
        Drawing Window(Screen);
        Window.Run();
    }
    XCloseDisplay(Screen);
    return 0;
}
