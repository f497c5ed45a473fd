#include "messages/PlatformMessages.h"

#include "forms/Application.h"
#include "messages/Joined.h"

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace {

// Qt's own words (6.4), which are all there is to go on: the plugins report why they failed in
// messages, and Qt gives up with one fatal message that blames nothing but the installation.
constexpr std::string_view X11DisplayFailed = "could not connect to display ";
constexpr std::string_view WaylandDisplayFailed = "Failed to create wl_display";
constexpr std::string_view PluginMissing = "Could not find the Qt platform plugin ";
constexpr std::string_view PluginFailed = "Could not load the Qt platform plugin ";
constexpr std::string_view NoPluginStarted = "no Qt platform plugin could be initialized";
constexpr std::string_view PluginsAvailable = "Available platform plugins are: ";

std::optional<std::string_view> After(std::string_view Text, std::string_view Prefix) {
    if (!Text.starts_with(Prefix))
        return std::nullopt;
    return Text.substr(Prefix.size());
}

// The first double-quoted part of Text, quotes and all.
std::string_view FirstQuotedPart(std::string_view Text) {
    const auto Open = Text.find('"');
    const auto Close = Open == std::string_view::npos ? Open : Text.find('"', Open + 1);
    return Close == std::string_view::npos ? Text : Text.substr(Open, Close - Open + 1);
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

} // namespace

bool SaysDisplayLost(std::string_view Message) {
    return Message.starts_with("The X11 connection broke") ||
           Message.starts_with("The Wayland connection broke");
}

std::string StartUpFailure(const std::vector<std::string>& Said, std::string_view Fatal) {
    if (Fatal.find(NoPluginStarted) == std::string_view::npos)
        return "the window system could not start: " + std::string(FirstLine(Fatal));
    std::vector<std::string> Reasons;
    std::vector<std::string> Missing;
    std::size_t MissingAt = 0;
    bool OnlyDisplays = true;
    // Each plugin that fails says why, then Qt says that it could not load it.
    bool Explained = false;
    for (const std::string& Message : Said) {
        if (const auto Name = After(Message, X11DisplayFailed)) {
            const std::string_view Display = Trimmed(*Name);
            Reasons.push_back(Display.empty() ? "DISPLAY is not set"
                                              : "cannot open the X11 display " + std::string(Display));
            Explained = true;
        } else if (Message.starts_with(WaylandDisplayFailed)) {
            const std::string Display = Variable("WAYLAND_DISPLAY");
            Reasons.push_back("cannot open the Wayland display " + (Display.empty() ? "wayland-0" : Display));
            Explained = true;
        } else if (const auto Rest = After(Message, PluginMissing)) {
            if (Missing.empty()) {
                MissingAt = Reasons.size();
                Reasons.emplace_back();
            }
            Missing.emplace_back(FirstQuotedPart(*Rest));
            OnlyDisplays = false;
        } else if (const auto Rest = After(Message, PluginFailed)) {
            if (!Explained) {
                Reasons.push_back("Qt's platform plugin " + std::string(FirstQuotedPart(*Rest)) +
                                  " could not start");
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
        if (const auto At = Fatal.find(PluginsAvailable); At != std::string_view::npos) {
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

    static std::optional<std::string> Copy(const char* Text) {
        return Text == nullptr ? std::nullopt : std::optional<std::string>(Text);
    }
    static const char* View(const std::optional<std::string>& Text) { return Text ? Text->c_str() : nullptr; }
};

QtMessageHandler QtOwnHandler;
std::mutex HeldLock;
// Set while the application object is being made.
std::vector<HeldMessage>* Held;
std::atomic<bool> DisplayLostTold;

void PassOn(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    if (QtOwnHandler != nullptr)
        QtOwnHandler(Type, Context, Text);
}

void OnQtMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    std::optional<std::string> StartFailed;
    {
        std::lock_guard Lock(HeldLock);
        if (Held != nullptr) {
            if (Type != QtFatalMsg) {
                Held->push_back({Type, HeldMessage::Copy(Context.file), HeldMessage::Copy(Context.function),
                                 HeldMessage::Copy(Context.category), Context.line, Text});
                return;
            }
            // Qt gives up on the last platform plugin with a fatal message, and then aborts.
            std::vector<std::string> Said;
            for (const HeldMessage& Message : *Held)
                Said.push_back(Message.Text.toStdString());
            Held = nullptr;
            StartFailed = StartUpFailure(Said, Text.toStdString());
        }
    }
    if (StartFailed)
        EndStartUp(*StartFailed);
    // Qt ends the process right after this; once is enough to tell.
    if (SaysDisplayLost(Text.toStdString())) {
        if (!DisplayLostTold.exchange(true))
            Application.Tell("the connection to the display was lost");
        return;
    }
    PassOn(Type, Context, Text);
}

} // namespace

void EndStartUp(const std::string& Why) {
    Application.Tell(Why);
    std::exit(EXIT_FAILURE);
}

void StartHoldingQtMessages(const std::function<void()>& StartQt) {
    std::vector<HeldMessage> HeldWhileStarting;
    Held = &HeldWhileStarting;
    QtOwnHandler = qInstallMessageHandler(OnQtMessage);
    StartQt();
    {
        std::lock_guard Lock(HeldLock);
        Held = nullptr;
    }
    for (const HeldMessage& Message : HeldWhileStarting)
        PassOn(Message.Type,
               QMessageLogContext(HeldMessage::View(Message.File), Message.Line,
                                  HeldMessage::View(Message.Function), HeldMessage::View(Message.Category)),
               Message.Text);
}
