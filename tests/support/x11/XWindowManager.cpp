#include "XWindowManager.h"

#include "Children.h"
#include "WaitUntil.h"
#include "XProtocol.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Openbox reads nothing but this file and the menu it names: a user's bindings, focus rules or edge
// resistance cannot change what a test sees. The bindings are those of Openbox's own defaults that a
// user's mouse needs: a press in a window focuses and raises it, a drag of the title bar moves it, and
// a click on the close button closes it.
constexpr const char* OpenboxConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <resistance><strength>0</strength><screen_edge_strength>0</screen_edge_strength></resistance>
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout></theme>
  <desktops><number>1</number></desktops>
  <menu><file>MENU</file></menu>
  <mouse>
    <dragThreshold>1</dragThreshold>
    <context name="Titlebar">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
    </context>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Middle" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Right" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Close">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Click"><action name="Close"/></mousebind>
    </context>
  </mouse>
</openbox_config>
)";

constexpr const char* OpenboxMenu = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_menu xmlns="http://openbox.org/3.4/menu"><menu id="root-menu" label="Menu"/></openbox_menu>
)";

// Metacity's settings come from GSettings, here from a key file of the test's own rather than the
// user's dconf database. Compositing is off: it would only add a redirection between the window and
// the pixels that the tests read back.
constexpr const char* MetacitySettings = R"([org/gnome/metacity]
compositing-manager=false
edge-tiling=false

[org/gnome/desktop/wm/preferences]
focus-mode='click'
focus-new-windows='smart'
num-workspaces=1
)";

void Write(const std::filesystem::path& Path, const std::string& Text) {
    std::filesystem::create_directories(Path.parent_path());
    std::ofstream File(Path);
    File << Text;
    if (!File)
        throw std::runtime_error("cannot write " + Path.string());
}

// The window that Property of W names, or 0.
Window WindowProperty(Display* D, Window W, const char* Property) {
    Atom Type;
    int Format;
    unsigned long Items, Remaining;
    unsigned char* Data = nullptr;
    Window Result = 0;
    if (XGetWindowProperty(D, W, XInternAtom(D, Property, False), 0, 1, False, XA_WINDOW, &Type, &Format,
                           &Items, &Remaining, &Data) == Success &&
        Items == 1)
        Result = *reinterpret_cast<const Window*>(Data);
    XFree(Data);
    return Result;
}

bool HasFrameExtents(Display* D, Window W) {
    Atom Type;
    int Format;
    unsigned long Items, Remaining;
    unsigned char* Data = nullptr;
    const bool Has = XGetWindowProperty(D, W, XInternAtom(D, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                                        XA_CARDINAL, &Type, &Format, &Items, &Remaining, &Data) == Success &&
                     Items == 4;
    XFree(Data);
    return Has;
}

} // namespace

bool XWindowManager::Installed(const std::string& Command) {
    const char* Path = std::getenv("PATH");
    std::string Folders = Path != nullptr ? Path : "/usr/bin:/bin";
    for (std::size_t Start = 0; Start <= Folders.size();) {
        const std::size_t End = std::min(Folders.find(':', Start), Folders.size());
        const std::string Folder = Folders.substr(Start, End - Start);
        if (!Folder.empty() && access((Folder + "/" + Command).c_str(), X_OK) == 0)
            return true;
        Start = End + 1;
    }
    return false;
}

XWindowManager::XWindowManager(const std::string& Name, const std::string& Command)
    : FDisplay(XOpenDisplay(Name.c_str())) {
    if (FDisplay == nullptr)
        throw std::runtime_error("cannot open display " + Name);
    XSetErrorHandler(KeepGoing);
    // A window answers a ping with the message sent back to the root, for the window manager and for
    // whoever else listens to the root's own structure changes (Qt: StructureNotifyMask).
    XSelectInput(FDisplay, DefaultRootWindow(FDisplay), StructureNotifyMask);
    char Template[] = "/tmp/pellandor-wm-XXXXXX";
    if (mkdtemp(Template) == nullptr) {
        XCloseDisplay(FDisplay);
        throw std::runtime_error("cannot make a home for the window manager");
    }
    FFolder = Template;
    const std::filesystem::path Home(FFolder);
    std::vector<std::string> Arguments{Command, "--sm-disable"};
    if (Command == "openbox") {
        std::string Config = OpenboxConfig;
        Config.replace(Config.find("MENU"), 4, (Home / "config/openbox/menu.xml").string());
        Write(Home / "config/openbox/rc.xml", Config);
        Write(Home / "config/openbox/menu.xml", OpenboxMenu);
        Arguments.insert(Arguments.end(), {"--config-file", (Home / "config/openbox/rc.xml").string()});
    } else if (Command == "metacity") {
        Write(Home / "config/glib-2.0/settings/keyfile", MetacitySettings);
        Arguments.push_back("--no-composite");
    }
    std::filesystem::create_directories(Home / "runtime");
    std::filesystem::permissions(Home / "runtime", std::filesystem::perms::owner_all);
    // No session manager, session bus or accessibility bus of the user's: a bus address that nothing
    // answers also keeps a bus from being started on the test's display, which would outlive it.
    const std::vector<std::string> Environment =
        EnvironmentWith({{"DISPLAY", Name},
                         {"HOME", FFolder},
                         {"XDG_CONFIG_HOME", (Home / "config").string()},
                         {"XDG_CACHE_HOME", (Home / "cache").string()},
                         {"XDG_DATA_HOME", (Home / "data").string()},
                         {"XDG_STATE_HOME", (Home / "state").string()},
                         {"XDG_RUNTIME_DIR", (Home / "runtime").string()},
                         {"GSETTINGS_BACKEND", "keyfile"},
                         {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (Home / "runtime/no-bus").string()},
                         {"NO_AT_BRIDGE", "1"}},
                        {"SESSION_MANAGER", "DESKTOP_AUTOSTART_ID", "WAYLAND_DISPLAY"});
    const std::string LogFile = (Home / "log").string();
    FPid = fork();
    if (FPid == 0) {
        const int Null = open("/dev/null", O_RDONLY);
        dup2(Null, STDIN_FILENO);
        SendErrorsTo(LogFile);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        Exec(Arguments, Environment);
    }
    bool Ended = false;
    if (FPid > 0)
        WaitUntil([&] {
            Ended = waitpid(FPid, nullptr, WNOHANG) == FPid;
            return Ended || (FCheck = CheckWindow()) != 0;
        });
    if (FCheck != 0 && !Answers()) {
        FCheck = 0;
        Ended = waitpid(FPid, nullptr, WNOHANG) == FPid;
    }
    if (FCheck == 0) {
        const std::string Said = Log();
        if (!Ended)
            Stop(FPid);
        XCloseDisplay(FDisplay);
        std::filesystem::remove_all(FFolder);
        throw std::runtime_error(Command + " did not take the screen of " + Name +
                                 (Said.empty() ? "" : ": ") + Said);
    }
}

XWindowManager::~XWindowManager() {
    Stop(FPid);
    // The server lets the screen go when it closes the manager's connection, which also destroys the
    // check window: another manager started then finds the screen free.
    WaitUntil([&] {
        XWindowAttributes Attributes;
        return !XGetWindowAttributes(FDisplay, FCheck, &Attributes);
    });
    XCloseDisplay(FDisplay);
    std::error_code Ignored;
    std::filesystem::remove_all(FFolder, Ignored);
}

// EWMH: the root names a window that names itself, which goes when the manager does.
Window XWindowManager::CheckWindow() const {
    const Window Check = WindowProperty(FDisplay, DefaultRootWindow(FDisplay), "_NET_SUPPORTING_WM_CHECK");
    return Check != 0 && WindowProperty(FDisplay, Check, "_NET_SUPPORTING_WM_CHECK") == Check ? Check : 0;
}

// A manager says that it runs as soon as it has the screen, before it has looked at what is on it. A
// window mapped in between can miss what the manager does to a new window (Openbox then leaves a
// panel's struts out of the work area). Only its running event loop answers a request for the frame it
// would draw around a window of the test's own (_NET_REQUEST_FRAME_EXTENTS). The answer tells that it
// has started.
bool XWindowManager::Answers() {
    const Window Probe = XCreateSimpleWindow(FDisplay, DefaultRootWindow(FDisplay), 0, 0, 1, 1, 0, 0, 0);
    XEvent Request{};
    Request.xclient.type = ClientMessage;
    Request.xclient.window = Probe;
    Request.xclient.message_type = XInternAtom(FDisplay, "_NET_REQUEST_FRAME_EXTENTS", False);
    Request.xclient.format = 32;
    // Openbox drops the request while it starts: it is asked again until it answers.
    int Polls = 0;
    const bool Answered = WaitUntil([&] {
        if (Polls++ % 10 == 0) {
            XSendEvent(FDisplay, DefaultRootWindow(FDisplay), False,
                       SubstructureRedirectMask | SubstructureNotifyMask, &Request);
            XSync(FDisplay, False);
        }
        return HasFrameExtents(FDisplay, Probe);
    });
    XDestroyWindow(FDisplay, Probe);
    XSync(FDisplay, False);
    return Answered;
}

std::string XWindowManager::Log() const {
    std::string Text = ReadAll(FFolder + "/log");
    while (!Text.empty() && Text.back() == '\n')
        Text.pop_back();
    return Text;
}

void XWindowManager::Close(Window W) {
    // A manager takes a close only with a time it can order among the user's other actions, as a
    // click's: the server's time now, from a property change on a window of the test's own.
    const Window Clock = XCreateSimpleWindow(FDisplay, DefaultRootWindow(FDisplay), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(FDisplay, Clock, PropertyChangeMask);
    XChangeProperty(FDisplay, Clock, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent Event;
    XWindowEvent(FDisplay, Clock, PropertyChangeMask, &Event);
    const Time Now = Event.xproperty.time;
    XDestroyWindow(FDisplay, Clock);
    XEvent Close{};
    Close.xclient.type = ClientMessage;
    Close.xclient.window = W;
    Close.xclient.message_type = XInternAtom(FDisplay, "_NET_CLOSE_WINDOW", False);
    Close.xclient.format = 32;
    Close.xclient.data.l[0] = static_cast<long>(Now);
    Close.xclient.data.l[1] = 2; // from a user's action, as a pager's or a task bar's is
    XSendEvent(FDisplay, DefaultRootWindow(FDisplay), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &Close);
    XSync(FDisplay, False);
}

void XWindowManager::Settle(Window W) {
    // The answer carries back the time the ping was sent with: a number of the test's own, which the
    // manager's own pings cannot have.
    const long Ping = 0x7e570000 + ++FPings;
    XEvent Event = ProtocolMessage(FDisplay, W, "_NET_WM_PING", Ping);
    Event.xclient.data.l[2] = static_cast<long>(W);
    XSendEvent(FDisplay, W, False, NoEventMask, &Event);
    XSync(FDisplay, False);
    const Atom Protocols = XInternAtom(FDisplay, "WM_PROTOCOLS", False);
    const Atom Pong = XInternAtom(FDisplay, "_NET_WM_PING", False);
    bool Answered = false;
    if (!WaitUntil([&] {
            while (!Answered && XPending(FDisplay) > 0) {
                XEvent Next;
                XNextEvent(FDisplay, &Next);
                Answered = Next.type == ClientMessage && Next.xclient.message_type == Protocols &&
                           static_cast<Atom>(Next.xclient.data.l[0]) == Pong &&
                           Next.xclient.data.l[1] == Ping;
            }
            return Answered;
        }))
        throw std::runtime_error("the window did not answer a ping");
}
