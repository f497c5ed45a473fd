#include "forms/messages/PlatformMessages.h"

#include "forms/messages/Joined.h"
#include "forms/messages/Quoted.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// Qt's own words, which are all there is to go on: the plugins report why they failed in
// messages, and Qt gives up with one fatal message that blames nothing but the installation.
constexpr std::string_view X11DisplayFailed = "could not connect to display ";
constexpr std::string_view WaylandDisplayFailed = "Failed to create wl_display";
constexpr std::string_view PluginMissing = "Could not find the Qt platform plugin ";
constexpr std::string_view PluginFailed = "Could not load the Qt platform plugin ";
constexpr std::string_view NoPluginStarted = "no Qt platform plugin could be initialized";
constexpr std::string_view PluginsAvailable = "Available platform plugins are: ";
// The plugin loader, of a plugin's file that it could not read: "PATH: cannot open: REASON".
constexpr std::string_view PluginUnreadable = ": cannot open: ";
constexpr std::string_view PlatformPluginFolder = "/platforms/";
// Qt goes on after a thread fails to start, and may then wait for it forever, as its session-bus
// connection does.
constexpr std::string_view ThreadFailed = "QThread::start: Thread creation error ";
// Plugins that start and then show nothing to anyone, which Qt goes on with. They are the VNC plugin
// when it cannot listen for viewers, one that shows only some kind of surface, and Qt itself when a
// plugin gives it no window.
constexpr std::string_view VncListenFailed = "QVncServer could not connect: ";
constexpr std::string_view SurfaceTypeRefused = " platform plugin only supports QWindow with surfaceType == ";
constexpr std::string_view WindowNotMade = "Failed to create platform window for ";
// The VNC plugin's port when its parameters name none.
constexpr unsigned VncDefaultPort = 5900;
// libwayland's own line, written on standard error rather than through Qt.
constexpr std::string_view WaylandRuntimeDirBad = "XDG_RUNTIME_DIR is invalid or not set";
// Xlib's own line before it ends the process, when its connection to the X server broke.
constexpr std::string_view XlibConnectionBroke = "XIO:  fatal IO error";
// A widget painted with no image to paint in, as Qt first says it and then as its painter does.
constexpr std::string_view WidgetUnpaintable[] = {
    "QWidget::paintEngine: Should no longer be called",
    "QPainter::begin: Paint device returned engine == 0, type: 1"};

std::optional<std::string_view> After(std::string_view Text, std::string_view Prefix) {
    if (!Text.starts_with(Prefix))
        return std::nullopt;
    return Text.substr(Prefix.size());
}

// The plugin name in Qt's `"NAME" in "FOLDER"`, which Qt quotes without escaping anything: the name
// comes from QT_QPA_PLATFORM and may hold quotes itself.
std::string PluginName(std::string_view Text) {
    constexpr std::string_view In = "\" in \"";
    const auto End = Text.rfind(In);
    if (!Text.starts_with('"') || End == std::string_view::npos || End == 0)
        return Quoted(Text);
    return Quoted(Text.substr(1, End - 1));
}

std::string_view Trimmed(std::string_view Text) {
    const auto First = Text.find_first_not_of(" \n");
    if (First == std::string_view::npos)
        return {};
    return Text.substr(First, Text.find_last_not_of(" \n") + 1 - First);
}

std::string_view FirstLine(std::string_view Text) {
    return Trimmed(Text.substr(0, Text.find('\n')));
}

std::string Variable(const char* Name) {
    const char* Value = std::getenv(Name);
    return Value == nullptr ? std::string() : std::string(Value);
}

// The next of Text's parts between Separator, taken off Text.
std::string_view TakePart(std::string_view& Text, char Separator) {
    const auto End = Text.find(Separator);
    const std::string_view Part = Text.substr(0, End);
    Text = End == std::string_view::npos ? std::string_view() : Text.substr(End + 1);
    return Part;
}

bool SameName(std::string_view A, std::string_view B) {
    return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](char X, char Y) {
        return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
    });
}

// The port that the VNC plugin listens on, read from Setting as the plugin reads its parameters: the
// last "port=DIGITS" within any of them counts, as an int that is 0 past the largest, cut to 16 bits.
unsigned VncPort(std::string_view Platform, std::string_view Setting) {
    // Qt tries the first entry of the plugin's name, and started on it.
    std::string_view Parameters;
    bool Named = false;
    while (!Named && !Setting.empty()) {
        Parameters = TakePart(Setting, ';');
        Named = SameName(TakePart(Parameters, ':'), Platform);
    }
    unsigned Port = VncDefaultPort;
    while (Named && !Parameters.empty()) {
        const std::string_view Parameter = TakePart(Parameters, ':');
        constexpr std::string_view Key = "port=";
        for (auto At = Parameter.find(Key); At != std::string_view::npos; At = Parameter.find(Key, At + 1)) {
            const std::string_view Rest = Parameter.substr(At + Key.size());
            const std::string_view Digits = Rest.substr(0, Rest.find_first_not_of("0123456789"));
            if (Digits.empty())
                continue;
            int Value = 0;
            if (std::from_chars(Digits.data(), Digits.data() + Digits.size(), Value).ec != std::errc())
                Value = 0;
            Port = static_cast<std::uint16_t>(Value);
            break;
        }
    }
    return Port;
}

} // namespace

std::optional<std::string> UnseenWindow(std::string_view Message, std::string_view Platform,
                                        std::string_view Setting) {
    const std::string Plugin = "Qt's platform plugin " + Quoted(Platform);
    if (auto Reason = After(Message, VncListenFailed)) {
        // Qt's own words for the socket's error, in the quotes of Qt's debug stream.
        *Reason = Trimmed(*Reason);
        if (Reason->size() >= 2 && Reason->starts_with('"') && Reason->ends_with('"'))
            *Reason = Reason->substr(1, Reason->size() - 2);
        return Plugin + " cannot listen on port " + std::to_string(VncPort(Platform, Setting)) + ": " +
               std::string(*Reason);
    }
    if (const auto At = Message.find(SurfaceTypeRefused); At != std::string_view::npos) {
        // "VulkanSurface", as Qt names the kind of surface.
        std::string_view Kind = Message.substr(At + SurfaceTypeRefused.size());
        Kind = Kind.substr(0, std::find_if_not(Kind.begin(), Kind.end(), [](char C) {
                                  return std::isalnum(static_cast<unsigned char>(C));
                              }) - Kind.begin());
        if (Kind.ends_with("Surface"))
            Kind.remove_suffix(std::string_view("Surface").size());
        return Plugin + " cannot show the window: it shows only " + std::string(Kind) + " surfaces";
    }
    if (Message.starts_with(WindowNotMade))
        return Plugin + " could not make the window";
    return std::nullopt;
}

bool SaysDisplayLost(std::string_view Message) {
    return Message.starts_with("The X11 connection broke") ||
           Message.starts_with("The Wayland connection broke");
}

std::string StartUpFailure(const std::vector<std::string>& Said, std::string_view Fatal,
                           std::string_view Written) {
    if (Fatal.find(NoPluginStarted) == std::string_view::npos)
        return "the window system could not start: " + std::string(FirstLine(Fatal));
    std::vector<std::string> Reasons;
    std::vector<std::string> Missing;
    // Why the loader could not read a platform plugin's file, when it could not: the plugin it then
    // reports missing may be there.
    std::optional<std::string> Unreadable;
    std::size_t MissingAt = 0;
    bool OnlyDisplays = true;
    // Each plugin that fails says why, then Qt says that it could not load it.
    bool Explained = false;
    for (const std::string& Message : Said) {
        if (const auto Name = After(Message, X11DisplayFailed)) {
            // Named by the environment's own bytes where it names one: Qt's copy has lost a trailing
            // newline and turned bytes that are not UTF-8 into U+FFFD.
            std::string Display = Variable("DISPLAY");
            if (Display.empty())
                Display = Trimmed(*Name);
            Reasons.push_back(Display.empty() ? "DISPLAY is not set"
                                              : "cannot open the X11 display " + Quoted(Display));
            Explained = true;
        } else if (Message.starts_with(WaylandDisplayFailed)) {
            const std::string Display = Variable("WAYLAND_DISPLAY");
            std::string Reason =
                "cannot open the Wayland display " + Quoted(Display.empty() ? "wayland-0" : Display);
            if (Written.find(WaylandRuntimeDirBad) != std::string_view::npos)
                Reason += std::getenv("XDG_RUNTIME_DIR") == nullptr
                              ? ": XDG_RUNTIME_DIR is not set"
                              : ": XDG_RUNTIME_DIR " + Quoted(Variable("XDG_RUNTIME_DIR")) +
                                    " is not a folder's full path";
            Reasons.push_back(Reason);
            Explained = true;
        } else if (const auto At = Message.find(PluginUnreadable);
                   At != std::string::npos &&
                   Message.substr(0, At).find(PlatformPluginFolder) != std::string::npos) {
            if (!Unreadable)
                Unreadable = Trimmed(std::string_view(Message).substr(At + PluginUnreadable.size()));
        } else if (const auto Rest = After(Message, PluginMissing)) {
            if (Missing.empty()) {
                MissingAt = Reasons.size();
                Reasons.emplace_back();
            }
            Missing.push_back(PluginName(*Rest));
            OnlyDisplays = false;
        } else if (const auto Rest = After(Message, PluginFailed)) {
            if (!Explained) {
                Reasons.push_back("Qt's platform plugin " + PluginName(*Rest) + " could not start");
                OnlyDisplays = false;
            }
            Explained = false;
        }
    }
    if (OnlyDisplays && Variable("DISPLAY").empty() && Variable("WAYLAND_DISPLAY").empty())
        return "no display: set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) to start the window";
    if (!Missing.empty()) {
        std::string& Reason = Reasons[MissingAt];
        Reason = "Qt has no platform plugin " + Joined(Missing, " or ");
        if (Unreadable)
            Reason = "Qt could not read its platform plugins to find " + Joined(Missing, " or ") + ": " +
                     *Unreadable;
        else if (const auto At = Fatal.find(PluginsAvailable); At != std::string_view::npos) {
            std::string_view List = FirstLine(Fatal.substr(At + PluginsAvailable.size()));
            if (List.ends_with('.'))
                List.remove_suffix(1);
            Reason += " (it has " + std::string(List) + ")";
        }
    }
    if (Reasons.empty())
        return "no platform plugin of Qt could start";
    return Joined(Reasons, "; ");
}

std::optional<std::string> ThreadNotStarted(std::string_view Message) {
    auto Reason = After(Message, ThreadFailed);
    if (!Reason)
        return std::nullopt;
    // "(the system's reason)"
    *Reason = Trimmed(*Reason);
    if (Reason->starts_with('(') && Reason->ends_with(')'))
        *Reason = Reason->substr(1, Reason->size() - 2);
    return "Qt could not start a thread: " + std::string(*Reason);
}

std::string QtCannotGoOn(std::string_view Fatal) {
    return "Qt cannot go on: " + std::string(FirstLine(Fatal));
}

bool SaysWidgetUnpaintable(std::string_view Message) {
    return Message.starts_with(WidgetUnpaintable[0]) || Message.starts_with(WidgetUnpaintable[1]);
}

bool SaysXlibConnectionBroke(std::string_view Written) {
    return Written.find(XlibConnectionBroke) != std::string_view::npos;
}

std::string UnansweredDisplay() {
    const std::string Platform = Variable("QT_QPA_PLATFORM");
    if (Platform.starts_with("wayland")) {
        const std::string Display = Variable("WAYLAND_DISPLAY");
        return "the Wayland display " + Quoted(Display.empty() ? "wayland-0" : Display);
    }
    return "the X11 display " + Quoted(Variable("DISPLAY"));
}
