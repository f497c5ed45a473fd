#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include <time.h>

// Xlib's own header defines macros (None, Status, Bool) that clash with other headers, so it stays in
// the .cpp: a window is its X id here.
using XWindowId = unsigned long;
struct _XDisplay;

// How clients reach an X server: through its local socket alone, or also over TCP as a display across a
// network is reached, and then without the shared memory that only a client on its machine could use.
enum class XReach { Local, Network };

// A private X server for the tests: Xvfb on a free display, with no window manager, its one screen
// Width x Height pixels of Depth bits. Stopped when this goes.
class XServer {
public:
    explicit XServer(int Width = 2560, int Height = 1600, int Depth = 24, XReach Reach = XReach::Local);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // As DISPLAY takes it, such as ":3".
    const std::string& Name() const { return FName; }

    // Ends the server with Signal, as a crash or a logout would end it under its clients, and waits
    // until it is gone.
    void Kill(int Signal);

private:
    pid_t FPid{-1};
    std::string FName;
};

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
    // Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
    void RequestClose(XWindowId W);
    // A plain black window of the test's own, above everything.
    XWindowId Cover(int X, int Y, int Width, int Height);
    void Destroy(XWindowId W);
    void Sync();

private:
    _XDisplay* FDisplay;
};

// A window manager of the test's own, for what a frame changes: each top-level window that asks to be
// mapped is put into a plain frame with these margins, placed as the window's gravity says (ICCCM: with
// north-west gravity the frame goes where the window asked to be, with static gravity the window itself
// does), and the window's requests to move or resize move or resize the frame around it. It does its
// work only in Handle, which a test calls while it waits.
class XFramingManager {
public:
    struct Margins {
        int Left;
        int Top;
        int Right;
        int Bottom;
    };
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

// The program, started as a user starts it: on the given display, with no arguments.
class Program {
public:
    Program(const std::string& Executable, const std::string& Display);
    // Command is the program and its arguments, for running it under another tool such as valgrind;
    // Environment adds to the tests' own. With KeepErrors, what it writes on standard error is kept
    // for Errors() instead of joining the tests' own.
    Program(const std::vector<std::string>& Command, const std::string& Display,
            const std::vector<std::pair<std::string, std::string>>& Environment = {},
            bool KeepErrors = false);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t Pid() const { return FPid; }
    // Its resident memory now, in KiB, or -1 when that cannot be read.
    long ResidentKiB() const;

    // The exit status once it has ended within Timeout; none while it still runs.
    std::optional<int> WaitForExit(std::chrono::milliseconds Timeout);

    // What it has written on standard error so far, when started with KeepErrors.
    std::string Errors() const;

private:
    pid_t FPid{-1};
    std::optional<int> FStatus;
    std::string FRuntimeDir;
    std::string FErrorsFile;
};

// How a program that ends by itself ended: its exit status, or none when it was still running after
// the time it was given (it is then stopped), and all it wrote on standard error.
struct Ending {
    std::optional<int> ExitStatus;
    std::string Errors;
};

// Runs Command with exactly Environment, none of the tests' own, and no standard input.
Ending RunToEnd(const std::vector<std::string>& Command, const std::vector<std::string>& Environment,
                std::chrono::milliseconds Timeout = std::chrono::seconds(30));

// Polls Done until it holds or Timeout passes; returns whether it held.
template <typename Condition>
bool WaitUntil(Condition&& Done, std::chrono::milliseconds Timeout = std::chrono::seconds(10)) {
    const auto Deadline = std::chrono::steady_clock::now() + Timeout;
    for (;;) {
        if (Done())
            return true;
        if (std::chrono::steady_clock::now() > Deadline)
            return false;
        struct timespec Pause {
            0, 10'000'000
        };
        nanosleep(&Pause, nullptr);
    }
}
