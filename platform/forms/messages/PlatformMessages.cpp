#include "forms/messages/PlatformMessages.h"

#include "forms/Application.h"
#include "forms/display/LoadedXcb.h"
#include "forms/messages/Joined.h"
#include "forms/messages/Quoted.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QLoggingCategory>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Qt's own words (6.4), which are all there is to go on: the plugins report why they failed in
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
// Qt goes on after a thread fails to start, and then waits for it forever (Qt 6.4.2's session-bus
// connection does, under a low memory limit).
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
// libxcb's XCB_CONN_CLOSED_MEM_INSUFFICIENT: it closed the connection because it could not allocate.
constexpr int X11ConnectionOutOfMemory = 3;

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

namespace {

// A message that Qt gave while its application object was being made. Until it is known whether the
// window system started, each is held back: if it started they go on as they were, and if not the
// user is told why in one line instead of Qt's guesses and advice.
struct HeldMessage {
    QtMsgType Type;
    std::optional<std::string> File, Function, Category;
    int Line;
    QString Text;

    static HeldMessage Of(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
        return {Type, Copy(Context.file), Copy(Context.function), Copy(Context.category), Context.line, Text};
    }
    QMessageLogContext Context() const { return {View(File), Line, View(Function), View(Category)}; }

private:
    static std::optional<std::string> Copy(const char* Text) {
        return Text == nullptr ? std::nullopt : std::optional<std::string>(Text);
    }
    static const char* View(const std::optional<std::string>& Text) { return Text ? Text->c_str() : nullptr; }
};

// What the libraries under Qt write on standard error themselves while Qt starts (libwayland does),
// kept in a file of memory's own instead and written out as it was once the start succeeded.
class HeldStandardError {
public:
    void Begin() {
        FFile = memfd_create("pellandor-start-up-errors", MFD_CLOEXEC);
        FStandardError = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (FFile < 0 || FStandardError < 0 || dup2(FFile, STDERR_FILENO) < 0) {
            // Without a file to hold it in, it goes where it went.
            End();
            return;
        }
    }

    // Puts standard error back, and gives what was written meanwhile.
    std::string End() {
        std::string Written;
        if (FStandardError >= 0) {
            dup2(FStandardError, STDERR_FILENO);
            close(FStandardError);
        }
        if (FFile >= 0) {
            char Part[4096];
            for (off_t At = 0;;) {
                const ssize_t Read = pread(FFile, Part, sizeof Part, At);
                if (Read <= 0)
                    break;
                Written.append(Part, static_cast<std::size_t>(Read));
                At += Read;
            }
            close(FFile);
        }
        FFile = FStandardError = -1;
        return Written;
    }

private:
    int FFile = -1;
    int FStandardError = -1;
};

QtMessageHandler QtOwnHandler;

// The program learns why Qt failed from Qt's warnings, which the user's logging rules may switch off
// (QT_LOGGING_RULES="*=false"): every category's warnings and criticals are kept on for the program,
// and what the user's rules said of them decides only what reaches standard error.
struct UsersRules {
    std::mutex Lock;
    // By category, the message types the user's rules leave out, as bits of QtMsgType.
    std::map<std::string, unsigned, std::less<>> LeftOut;
    QLoggingCategory::CategoryFilter Theirs{};
};
UsersRules Rules;

constexpr unsigned Bit(QtMsgType Type) {
    return 1u << static_cast<unsigned>(Type);
}

// Qt calls this for each category as it is made and whenever the rules change, with its registry held.
void SeeEveryWarning(QLoggingCategory* Category) {
    if (Rules.Theirs != nullptr)
        Rules.Theirs(Category);
    const unsigned LeftOut = (Category->isWarningEnabled() ? 0 : Bit(QtWarningMsg)) |
                             (Category->isCriticalEnabled() ? 0 : Bit(QtCriticalMsg));
    {
        const std::lock_guard Keeping(Rules.Lock);
        if (LeftOut != 0)
            Rules.LeftOut.insert_or_assign(Category->categoryName(), LeftOut);
        else if (const auto Found = Rules.LeftOut.find(std::string_view(Category->categoryName()));
                 Found != Rules.LeftOut.end())
            Rules.LeftOut.erase(Found);
    }
    Category->setEnabled(QtWarningMsg, true);
    Category->setEnabled(QtCriticalMsg, true);
}

bool UserLeftOut(QtMsgType Type, const char* Category) {
    const std::lock_guard Keeping(Rules.Lock);
    const auto Found = Rules.LeftOut.find(std::string_view(Category == nullptr ? "default" : Category));
    return Found != Rules.LeftOut.end() && (Found->second & Bit(Type)) != 0;
}

std::mutex HeldLock;
// Set while the application object is being made.
std::vector<HeldMessage>* Held;
HeldStandardError HeldErrors;
// Held while the loss of the display is told: Qt ends the process as soon as the message handler returns,
// on whichever thread said so, and a second thread to say so must not end it before the first has told.
std::mutex DisplayLostLock;
bool DisplayLostTold;

// What was held back when the holding ended: the messages, where they were still held, and what the
// libraries wrote meanwhile.
struct Released {
    std::vector<HeldMessage>* Messages;
    std::string Written;
};

// Once Qt has started, what it said and what the libraries wrote meanwhile, and the warnings it gives
// while the program runs: said once the window has closed, or left for the one line that tells why the
// program could not go on. A warning that came before that line is no second line of it.
struct HeldWhileRunning {
    std::string Written;
    std::vector<HeldMessage> Messages;
    // The warnings past the most that are held.
    std::size_t LeftOut = 0;
};
// A program that warns of every paint would otherwise hold a warning a paint.
constexpr std::size_t MostHeldWhileRunning = 100;
// Set from Qt's start until the window has closed; guarded by HeldLock.
std::optional<HeldWhileRunning> Running;

// Ends the holding back, for a caller that holds HeldLock.
Released StopHoldingLocked() {
    std::vector<HeldMessage>* const Messages = std::exchange(Held, nullptr);
    return {Messages, HeldErrors.End()};
}

// Ends the holding back; whoever ends it decides what of it is said.
Released StopHolding() {
    const std::lock_guard Lock(HeldLock);
    return StopHoldingLocked();
}

// Qt's connection to an X server, and libxcb's test of whether it broke, once Qt runs on one.
#if QT_CONFIG(xcb)
using ConnectionTest = int (*)(xcb_connection_t*);
std::atomic<xcb_connection_t*> X11Connection;
std::atomic<ConnectionTest> X11ConnectionBroke;

void FindX11Connection() {
    const auto* X11 =
        qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (X11 == nullptr)
        return;
    X11ConnectionBroke = LoadedXcb<ConnectionTest>("xcb_connection_has_error");
    X11Connection = X11->connection();
}
#else
void FindX11Connection() {}
#endif

// libxcb's code for why it closed the connection, 0 while it is open or not known.
int DisplayError() {
#if QT_CONFIG(xcb)
    const ConnectionTest Test = X11ConnectionBroke;
    xcb_connection_t* const Connection = X11Connection;
    return Test != nullptr && Connection != nullptr ? Test(Connection) : 0;
#else
    return 0;
#endif
}

// The size in pixels of a shown window whose image Qt could not make, if there is one.
std::optional<QSize> WindowWithoutImage() {
    const auto* Widgets = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (Widgets == nullptr)
        return std::nullopt;
    for (QWidget* Window : QApplication::topLevelWidgets()) {
        QBackingStore* Store = Window->isVisible() ? Window->backingStore() : nullptr;
        const auto* Image = Store == nullptr ? nullptr : dynamic_cast<QImage*>(Store->paintDevice());
        if (Image != nullptr && Image->isNull())
            return Window->size() * Window->devicePixelRatio();
    }
    return std::nullopt;
}

void PassOn(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    if (QtOwnHandler != nullptr && !UserLeftOut(Type, Context.category))
        QtOwnHandler(Type, Context, Text);
}

void PassOn(const HeldMessage& Message) {
    PassOn(Message.Type, Message.Context(), Message.Text);
}

// After the line that the display was lost, Qt ends the process, and what ends with it may still
// write of the same failure on standard error itself, as Xlib does ("XIO: fatal IO error").
void QuietStandardError() {
    const int Null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (Null >= 0) {
        dup2(Null, STDERR_FILENO);
        close(Null);
    }
}

// Qt cannot go on, and is in the middle of something in whichever thread said so: nothing of it may
// run again, its exit-time clean-up included.
[[noreturn]] void EndAtOnce(const std::string& Why) {
    StopHolding();
    Application.Tell(Why);
    std::_Exit(EXIT_FAILURE);
}

// Holds a warning while the program runs; false before Qt has started and once the window has closed.
// Debugging output, which the user switched on to watch, goes on as it comes.
bool HeldToTheEnd(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    if (Type != QtWarningMsg && Type != QtCriticalMsg)
        return false;
    const std::lock_guard Lock(HeldLock);
    if (!Running)
        return false;
    if (UserLeftOut(Type, Context.category))
        return true;
    if (Running->Messages.size() < MostHeldWhileRunning)
        Running->Messages.push_back(HeldMessage::Of(Type, Context, Text));
    else
        ++Running->LeftOut;
    return true;
}

void OnQtMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    const std::string Said = Text.toStdString();
    if (auto Reason = After(Said, ThreadFailed)) {
        // "(the system's reason)"
        *Reason = Trimmed(*Reason);
        if (Reason->starts_with('(') && Reason->ends_with(')'))
            *Reason = Reason->substr(1, Reason->size() - 2);
        EndAtOnce("Qt could not start a thread: " + std::string(*Reason));
    }
    // Qt ends the process right after this; once is enough to tell.
    if (SaysDisplayLost(Said)) {
        const std::lock_guard Telling(DisplayLostLock);
        if (!std::exchange(DisplayLostTold, true)) {
            StopHolding();
            Application.Tell(DisplayError() == X11ConnectionOutOfMemory
                                 ? "memory ran out: the connection to the display could not go on"
                                 : "the connection to the display was lost");
            QuietStandardError();
        }
        return;
    }
    // Qt could not make the window's image to paint in: painting on would only warn of each widget, and
    // the window would stay black.
    if (Said.starts_with(WidgetUnpaintable[0]) || Said.starts_with(WidgetUnpaintable[1]))
        if (const auto Size = WindowWithoutImage())
            EndAtOnce("memory ran out: the window's image of " + std::to_string(Size->width()) + " × " +
                      std::to_string(Size->height()) + " pixels could not be made");
    std::optional<std::string> StartFailed;
    {
        std::lock_guard Lock(HeldLock);
        if (Held != nullptr) {
            if (Type != QtFatalMsg) {
                Held->push_back(HeldMessage::Of(Type, Context, Text));
                return;
            }
            // Qt gives up on the last platform plugin with a fatal message, and then aborts.
            std::vector<std::string> Messages;
            for (const HeldMessage& Message : *Held)
                Messages.push_back(Message.Text.toStdString());
            StartFailed = StartUpFailure(Messages, Said, StopHoldingLocked().Written);
        }
    }
    if (StartFailed)
        EndAtOnce(*StartFailed);
    // Qt would abort after it.
    if (Type == QtFatalMsg)
        EndAtOnce("Qt cannot go on: " + std::string(FirstLine(Said)));
    // Qt would go on for ever with a window that nobody sees. Only once Qt has started: its plugin is
    // known then, and none of these reports comes sooner.
    if (const auto Unseen =
            UnseenWindow(Said, QGuiApplication::platformName().toStdString(), Variable("QT_QPA_PLATFORM")))
        EndAtOnce(*Unseen);
    if (!HeldToTheEnd(Type, Context, Text))
        PassOn(Type, Context, Text);
}

// What was held back, said as it was: what the libraries wrote, then Qt's messages.
void SayAsItWas(std::string_view Written, const std::vector<HeldMessage>& Messages) {
    (void)!write(STDERR_FILENO, Written.data(), Written.size());
    for (const HeldMessage& Message : Messages)
        PassOn(Message);
}

// The process ends while Qt starts, by a library's own exit: Xlib's, when the connection to the X
// server breaks, after its "XIO:" line. What was held back is then said after all, or the line for it.
void OnExitWhileStarting() {
    const Released Still = StopHolding();
    if (Still.Messages == nullptr)
        return;
    if (Still.Written.find(XlibConnectionBroke) != std::string::npos)
        Application.Tell("the connection to the display was lost");
    else
        SayAsItWas(Still.Written, *Still.Messages);
}

// How long Qt may take to reach its display before the program stops waiting. A local display answers
// within milliseconds and one forwarded over a network within a second or two; Qt waits without end for
// one that takes the connection and never answers, such as a stale forwarded display.
constexpr std::chrono::seconds DisplayAnswerBound{20};

// The display Qt is reaching for, by the environment's own bytes.
std::string UnansweredDisplay() {
    const std::string Platform = Variable("QT_QPA_PLATFORM");
    if (Platform.starts_with("wayland")) {
        const std::string Display = Variable("WAYLAND_DISPLAY");
        return "the Wayland display " + Quoted(Display.empty() ? "wayland-0" : Display);
    }
    return "the X11 display " + Quoted(Variable("DISPLAY"));
}

// While it lives, Qt's start is watched: past DisplayAnswerBound the user is told that the display did
// not answer, and the program ends with status 1, from the watching thread, as the one that waits may
// never return.
class StartWatch {
public:
    StartWatch() {
        try {
            FThread = std::thread([this] { Watch(); });
        } catch (const std::system_error&) {
            // A thread the system refuses leaves Qt's start unwatched, as it was.
        }
    }
    ~StartWatch() {
        {
            const std::lock_guard Hold(FLock);
            FStarted = true;
        }
        FWake.notify_one();
        if (FThread.joinable())
            FThread.join();
    }
    StartWatch(const StartWatch&) = delete;
    StartWatch& operator=(const StartWatch&) = delete;

private:
    void Watch() {
        std::unique_lock Hold(FLock);
        if (FWake.wait_for(Hold, DisplayAnswerBound, [this] { return FStarted; }))
            return;
        StopHolding();
        Application.Tell(UnansweredDisplay() + " did not answer within " +
                         std::to_string(DisplayAnswerBound.count()) + " s");
        // Not exit(): the main thread is inside Qt, whose objects exit's destructors would free under it.
        _exit(EXIT_FAILURE);
    }

    std::mutex FLock;
    std::condition_variable FWake;
    bool FStarted{};
    std::thread FThread;
};

} // namespace

void EndStartUp(const std::string& Why) {
    StopHolding();
    Application.Tell(Why);
    std::exit(EXIT_FAILURE);
}

void StartHoldingQtMessages(const std::function<void()>& StartQt) {
    std::vector<HeldMessage> HeldWhileStarting;
    Held = &HeldWhileStarting;
    HeldErrors.Begin();
    std::atexit(OnExitWhileStarting);
    QtOwnHandler = qInstallMessageHandler(OnQtMessage);
    Rules.Theirs = QLoggingCategory::installFilter(SeeEveryWarning);
    {
        const StartWatch Watching;
        StartQt();
    }
    FindX11Connection();
    const std::lock_guard Lock(HeldLock);
    Released Started = StopHoldingLocked();
    Running.emplace(HeldWhileRunning{std::move(Started.Written), std::move(*Started.Messages)});
}

void SayHeldQtMessages() {
    std::optional<HeldWhileRunning> Ended;
    {
        const std::lock_guard Lock(HeldLock);
        Ended = std::exchange(Running, std::nullopt);
    }
    if (!Ended)
        return;
    SayAsItWas(Ended->Written, Ended->Messages);
    if (Ended->LeftOut > 0)
        Application.Tell("Qt gave " + std::to_string(Ended->LeftOut) + " more warnings, not shown");
}
