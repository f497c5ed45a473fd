#include "XSession.h"

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A window manager's message to W under the WM_PROTOCOLS it takes part in: Protocol, at Time.
XEvent ProtocolMessage(Display* D, Window W, const char* Protocol, long Time) {
    XEvent Event{};
    Event.xclient.type = ClientMessage;
    Event.xclient.window = W;
    Event.xclient.message_type = XInternAtom(D, "WM_PROTOCOLS", False);
    Event.xclient.format = 32;
    Event.xclient.data.l[0] = static_cast<long>(XInternAtom(D, Protocol, False));
    Event.xclient.data.l[1] = Time;
    return Event;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& Set,
                                         const std::vector<std::string>& Unset) {
    std::vector<std::string> Result;
    for (char** Entry = environ; *Entry != nullptr; ++Entry) {
        const std::string Text(*Entry);
        const std::string Key = Text.substr(0, Text.find('='));
        const auto Named = [&](const std::string& Name) { return Name == Key; };
        if (std::none_of(Unset.begin(), Unset.end(), Named) &&
            std::none_of(Set.begin(), Set.end(), [&](const auto& Pair) { return Pair.first == Key; }))
            Result.push_back(Text);
    }
    for (const auto& [Key, Value] : Set)
        Result.push_back(Key + "=" + Value);
    return Result;
}

// Xlib's own handler ends the process on any protocol error; a test wants the call to fail instead.
int KeepGoing(Display*, XErrorEvent*) {
    return 0;
}

// In the child: it ends with the tests even where they end without a word, as on an abort, since an X
// server left running would hold open the output that CTest waits on.
[[noreturn]] void Exec(const std::vector<std::string>& Arguments,
                       const std::vector<std::string>& Environment) {
    const pid_t Parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != Parent)
        _exit(127);
    std::vector<char*> Argv;
    for (const std::string& Argument : Arguments)
        Argv.push_back(const_cast<char*>(Argument.c_str()));
    Argv.push_back(nullptr);
    std::vector<char*> Envp;
    for (const std::string& Entry : Environment)
        Envp.push_back(const_cast<char*>(Entry.c_str()));
    Envp.push_back(nullptr);
    execvpe(Argv[0], Argv.data(), Envp.data());
    std::perror(Argv[0]);
    _exit(127);
}

// The exit status as a shell gives it: 128 and the signal for a process that a signal ended.
int StatusOf(int WaitStatus) {
    return WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : 128 + WTERMSIG(WaitStatus);
}

std::optional<int> WaitForEnd(pid_t Pid, std::chrono::milliseconds Timeout) {
    std::optional<int> Ended;
    WaitUntil(
        [&] {
            int WaitStatus = 0;
            if (waitpid(Pid, &WaitStatus, WNOHANG) == Pid)
                Ended = StatusOf(WaitStatus);
            return Ended.has_value();
        },
        Timeout);
    return Ended;
}

std::string ReadAll(const std::string& Path) {
    std::ifstream File(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

void SendErrorsTo(const std::string& Path) {
    const int File = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (File < 0) {
        std::perror(Path.c_str());
        _exit(127);
    }
    dup2(File, STDERR_FILENO);
    close(File);
}

void Stop(pid_t Pid) {
    if (Pid <= 0)
        return;
    kill(Pid, SIGTERM);
    for (int Tries = 0; Tries < 200; ++Tries) {
        if (waitpid(Pid, nullptr, WNOHANG) == Pid)
            return;
        struct timespec Pause {
            0, 10'000'000
        };
        nanosleep(&Pause, nullptr);
    }
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
}

} // namespace

XServer::XServer(int Width, int Height, int Depth, XReach Reach) {
    int Pipe[2];
    if (pipe(Pipe) != 0)
        throw std::runtime_error("cannot make a pipe for Xvfb");
    FPid = fork();
    if (FPid == 0) {
        close(Pipe[0]);
        const int Null = open("/dev/null", O_RDWR);
        dup2(Null, STDIN_FILENO);
        dup2(Null, STDOUT_FILENO);
        std::vector<std::string> Arguments{"Xvfb", "-displayfd", std::to_string(Pipe[1]), "-noreset"};
        if (Reach == XReach::Local)
            Arguments.insert(Arguments.end(), {"-nolisten", "tcp"});
        else
            Arguments.insert(Arguments.end(), {"-listen", "tcp", "-extension", "MIT-SHM"});
        Arguments.insert(Arguments.end(), {"-screen", "0",
                                           std::to_string(Width) + "x" + std::to_string(Height) + "x" +
                                               std::to_string(Depth)});
        Exec(Arguments, EnvironmentWith({}, {}));
    }
    close(Pipe[1]);
    std::string Number;
    char C;
    while (read(Pipe[0], &C, 1) == 1 && C != '\n')
        Number += C;
    close(Pipe[0]);
    if (Number.empty()) {
        Stop(FPid);
        throw std::runtime_error("Xvfb did not start: is it installed (Debian package xvfb)?");
    }
    FName = ":" + Number;
}

XServer::~XServer() {
    Stop(FPid);
}

void XServer::Kill(int Signal) {
    kill(FPid, Signal);
    waitpid(FPid, nullptr, 0);
    FPid = -1;
}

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
    if (!XTestQueryExtension(FDisplay, &Event, &Error, &Major, &Minor))
        throw std::runtime_error("the X server has no XTEST extension");
}

XDisplay::~XDisplay() {
    XCloseDisplay(FDisplay);
}

std::string XDisplay::Title(Window W) const {
    char* Name = nullptr;
    std::string Result;
    if (XFetchName(FDisplay, W, &Name) && Name != nullptr)
        Result = Name;
    XFree(Name);
    return Result;
}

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
    XTranslateCoordinates(FDisplay, W, DefaultRootWindow(FDisplay), 0, 0, &X, &Y, &Child);
    return {X, Y, Attributes.width, Attributes.height};
}

Picture XDisplay::Capture(Window W) const {
    const Box Size = Geometry(W);
    return Capture(W, 0, 0, Size.Width, Size.Height);
}

Picture XDisplay::Capture(Window W, int Left, int Top, int Width, int Height) const {
    Picture Result{Width, Height, {}};
    XImage* Image = XGetImage(FDisplay, W, Left, Top, static_cast<unsigned>(Width),
                              static_cast<unsigned>(Height), AllPlanes, ZPixmap);
    if (Image == nullptr)
        throw std::runtime_error("cannot read the window's pixels");
    // A channel of the screen's visual, as 8 bits: 15-, 16- and 30-bit screens keep other widths.
    const auto Channel = [](unsigned long Pixel, unsigned long Mask) {
        if (Mask == 0)
            return 0u;
        const int Shift = __builtin_ctzl(Mask);
        const unsigned long Most = Mask >> Shift;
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

std::optional<std::pair<long, long>> XDisplay::IconSize(Window W) const {
    Atom Type;
    int Format;
    unsigned long Items, Remaining;
    unsigned char* Data = nullptr;
    const Atom Icon = XInternAtom(FDisplay, "_NET_WM_ICON", False);
    std::optional<std::pair<long, long>> Size;
    if (XGetWindowProperty(FDisplay, W, Icon, 0, 2, False, XA_CARDINAL, &Type, &Format, &Items, &Remaining,
                           &Data) == Success &&
        Items == 2) {
        const auto* Values = reinterpret_cast<const long*>(Data);
        Size = std::pair{Values[0], Values[1]};
    }
    XFree(Data);
    return Size;
}

void XDisplay::MoveTo(int X, int Y) {
    XTestFakeMotionEvent(FDisplay, -1, X, Y, CurrentTime);
    Sync();
}

void XDisplay::Button(unsigned Button, bool Down) {
    XTestFakeButtonEvent(FDisplay, Button, Down ? True : False, CurrentTime);
    Sync();
}

void XDisplay::Key(const char* KeyName, bool Down) {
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
    const Box Client = Geometry(W);
    MoveTo(Client.X + X1, Client.Y + Y1);
    Button(ButtonNumber, true);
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
    const long Values[] = {Area.X, Area.Y, Area.Width, Area.Height};
    XChangeProperty(FDisplay, DefaultRootWindow(FDisplay), XInternAtom(FDisplay, "_NET_WORKAREA", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(Values), 4);
    Sync();
}

void XDisplay::RequestClose(Window W) {
    XEvent Event = ProtocolMessage(FDisplay, W, "WM_DELETE_WINDOW", CurrentTime);
    XSendEvent(FDisplay, W, False, NoEventMask, &Event);
    Sync();
}

Window XDisplay::Cover(int X, int Y, int Width, int Height) {
    XSetWindowAttributes Attributes{};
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

void XDisplay::Sync() {
    XSync(FDisplay, False);
}

XFramingManager::XFramingManager(const std::string& Name, Margins Frame)
    : FDisplay(XOpenDisplay(Name.c_str())), FMargins(Frame) {
    if (FDisplay == nullptr)
        throw std::runtime_error("cannot open display " + Name);
    XSetErrorHandler(KeepGoing);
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
            FAnswered = Event.xclient.data.l[1];
        }
    }
    XSync(FDisplay, False);
}

namespace {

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
    if (FrameOf(Client) != 0) {
        XMapWindow(FDisplay, Client);
        return;
    }
    XWindowAttributes Inner;
    if (!XGetWindowAttributes(FDisplay, Client, &Inner))
        return;
    const bool Static = HasStaticGravity(FDisplay, Client);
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
    XAddToSaveSet(FDisplay, Client);
    XReparentWindow(FDisplay, Client, Outer, FMargins.Left, FMargins.Top);
    XMapWindow(FDisplay, Client);
    XMapWindow(FDisplay, Outer);
    FFrames.emplace_back(Client, Outer);
    Notify(Client, X, Y, Inner.width, Inner.height);
}

void XFramingManager::Configure(Window Client, unsigned long Mask, int X, int Y, int Width, int Height) {
    const Window Outer = FrameOf(Client);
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
    const int FrameX = (Mask & CWX ? X : Around.x + Left) - Left;
    const int FrameY = (Mask & CWY ? Y : Around.y + Top) - Top;
    const int W = Mask & CWWidth ? Width : Inner.width;
    const int H = Mask & CWHeight ? Height : Inner.height;
    XMoveResizeWindow(FDisplay, Outer, FrameX, FrameY,
                      static_cast<unsigned>(W + FMargins.Left + FMargins.Right),
                      static_cast<unsigned>(H + FMargins.Top + FMargins.Bottom));
    XMoveResizeWindow(FDisplay, Client, FMargins.Left, FMargins.Top, static_cast<unsigned>(W),
                      static_cast<unsigned>(H));
    Notify(Client, FrameX, FrameY, W, H);
}

void XFramingManager::Drag(Window Client, int FrameX, int FrameY) {
    XWindowAttributes Inner;
    const Window Outer = FrameOf(Client);
    if (Outer == 0 || !XGetWindowAttributes(FDisplay, Client, &Inner))
        throw std::runtime_error("no framed window to drag");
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
    Event.xconfigure.x = FrameX + FMargins.Left;
    Event.xconfigure.y = FrameY + FMargins.Top;
    Event.xconfigure.width = Width;
    Event.xconfigure.height = Height;
    XSendEvent(FDisplay, Client, False, StructureNotifyMask, &Event);
}

Program::Program(const std::string& Executable, const std::string& Display)
    : Program(std::vector<std::string>{Executable}, Display) {}

Program::Program(const std::vector<std::string>& Command, const std::string& Display,
                 const std::vector<std::pair<std::string, std::string>>& Extra, bool KeepErrors) {
    char Template[] = "/tmp/pellandor-runtime-XXXXXX";
    if (mkdtemp(Template) == nullptr)
        throw std::runtime_error("cannot make a runtime directory");
    FRuntimeDir = Template;
    if (KeepErrors)
        FErrorsFile = FRuntimeDir + "/stderr";
    std::vector<std::pair<std::string, std::string>> Set{
        {"DISPLAY", Display}, {"QT_QPA_PLATFORM", "xcb"}, {"XDG_RUNTIME_DIR", FRuntimeDir}};
    Set.insert(Set.end(), Extra.begin(), Extra.end());
    const std::vector<std::string> Environment = EnvironmentWith(Set, {"WAYLAND_DISPLAY"});
    FPid = fork();
    if (FPid == 0) {
        if (KeepErrors)
            SendErrorsTo(FErrorsFile);
        Exec(Command, Environment);
    }
    if (FPid < 0)
        throw std::runtime_error("cannot start " + Command.front());
}

Program::~Program() {
    if (!FStatus)
        Stop(FPid);
    if (!FErrorsFile.empty())
        unlink(FErrorsFile.c_str());
    rmdir(FRuntimeDir.c_str());
}

std::optional<int> Program::WaitForExit(std::chrono::milliseconds Timeout) {
    if (!FStatus)
        FStatus = WaitForEnd(FPid, Timeout);
    return FStatus;
}

std::string Program::Errors() const {
    return FErrorsFile.empty() ? std::string() : ReadAll(FErrorsFile);
}

Ending RunToEnd(const std::vector<std::string>& Command, const std::vector<std::string>& Environment,
                std::chrono::milliseconds Timeout) {
    char Template[] = "/tmp/pellandor-run-XXXXXX";
    if (mkdtemp(Template) == nullptr)
        throw std::runtime_error("cannot make a directory for the program's standard error");
    const std::string Folder = Template;
    const std::string ErrorsFile = Folder + "/stderr";
    const pid_t Pid = fork();
    if (Pid == 0) {
        const int Null = open("/dev/null", O_RDONLY);
        dup2(Null, STDIN_FILENO);
        SendErrorsTo(ErrorsFile);
        Exec(Command, Environment);
    }
    if (Pid < 0)
        throw std::runtime_error("cannot start " + Command.front());
    Ending Result;
    Result.ExitStatus = WaitForEnd(Pid, Timeout);
    if (!Result.ExitStatus)
        Stop(Pid);
    Result.Errors = ReadAll(ErrorsFile);
    unlink(ErrorsFile.c_str());
    rmdir(Folder.c_str());
    return Result;
}

long Program::ResidentKiB() const {
    std::ifstream Figures("/proc/" + std::to_string(FPid) + "/status");
    for (std::string Line; std::getline(Figures, Line);)
        if (Line.rfind("VmRSS:", 0) == 0)
            return std::stol(Line.substr(6));
    return -1;
}
