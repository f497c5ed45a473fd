#include "forms/held/HeldOutput.h"

#include "forms/display/X11Connection.h"
#include "forms/held/HeldMessage.h"
#include "forms/held/HeldStandardError.h"
#include "forms/held/LoggingRules.h"
#include "forms/messages/PlatformMessages.h"
#include "forms/messages/ProgramLine.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Once Qt has started, what it said and what the libraries wrote meanwhile, and the warnings it gives
// while the program runs: said once the window has closed, or left for the one line that says why the
// program could not go on. A warning that came before that line is no second line of it.
struct HeldWhileRunning {
    std::string Written;
    std::vector<HeldMessage> Messages;
    // The warnings past the most that are held.
    std::size_t LeftOut = 0;
};
// A program that warns of every paint would otherwise hold a warning a paint.
constexpr std::size_t MostHeldWhileRunning = 100;

// All that is held, and for whom: Qt's message handler and the exit-time handler are plain functions,
// which find it here.
struct Holding {
    // The program's, which starts its lines; set before the handler is installed.
    std::string_view Name;
    QtMessageHandler QtOwnHandler{};
    std::mutex Lock;
    // Set while the application object is being made. A message Qt gives meanwhile is held back until
    // it is known whether the window system started: if it did, they go on as they were, and if not the
    // program prints why in one line instead of Qt's guesses and advice.
    std::vector<HeldMessage>* WhileStarting{};
    HeldStandardError Errors;
    // Set from Qt's start until the window has closed; guarded by Lock.
    std::optional<HeldWhileRunning> Running;
    // Held while the loss of the display is printed: Qt ends the process as soon as the message handler
    // returns, on whichever thread said so, and a second thread to say so must not end it before the
    // first has printed.
    std::mutex DisplayLostLock;
    bool DisplayLostPrinted{};
};
Holding Held;

// What was held back when the holding ended: the messages, where they were still held, and what the
// libraries wrote meanwhile.
struct Released {
    std::vector<HeldMessage>* Messages;
    std::string Written;
};

// Ends the holding back, for a caller that holds Held.Lock.
Released StopHoldingLocked() {
    std::vector<HeldMessage>* const Messages = std::exchange(Held.WhileStarting, nullptr);
    return {Messages, Held.Errors.End()};
}

// Ends the holding back; whoever ends it decides what of it is said.
Released StopHolding() {
    const std::lock_guard Lock(Held.Lock);
    return StopHoldingLocked();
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
    if (Held.QtOwnHandler != nullptr && !UserLeftOut(Type, Context.category))
        Held.QtOwnHandler(Type, Context, Text);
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

// Holds a warning while the program runs; false before Qt has started and once the window has closed.
// Debugging output, which the user switched on to watch, goes on as it comes.
bool HeldToTheEnd(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    if (Type != QtWarningMsg && Type != QtCriticalMsg)
        return false;
    const std::lock_guard Lock(Held.Lock);
    if (!Held.Running)
        return false;
    if (UserLeftOut(Type, Context.category))
        return true;
    if (Held.Running->Messages.size() < MostHeldWhileRunning)
        Held.Running->Messages.push_back(HeldMessage::Of(Type, Context, Text));
    else
        ++Held.Running->LeftOut;
    return true;
}

void OnQtMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    const std::string Said = Text.toStdString();
    if (const auto NotStarted = ThreadNotStarted(Said))
        PrintAndExitAtOnce(Held.Name, *NotStarted);
    // Qt ends the process right after this; once is enough to print.
    if (SaysDisplayLost(Said)) {
        const std::lock_guard Printing(Held.DisplayLostLock);
        if (!std::exchange(Held.DisplayLostPrinted, true)) {
            StopHolding();
            PrintLine(Held.Name, X11ConnectionError() == X11ConnectionOutOfMemory
                                     ? "memory ran out: the connection to the display could not go on"
                                     : "the connection to the display was lost");
            QuietStandardError();
        }
        return;
    }
    // Qt could not make the window's image to paint in: painting on would only warn of each widget, and
    // the window would stay black.
    if (SaysWidgetUnpaintable(Said))
        if (const auto Size = WindowWithoutImage())
            PrintAndExitAtOnce(Held.Name, "memory ran out: the window's image of " +
                                              std::to_string(Size->width()) + " × " +
                                              std::to_string(Size->height()) + " pixels could not be made");
    std::optional<std::string> StartFailed;
    {
        std::lock_guard Lock(Held.Lock);
        if (Held.WhileStarting != nullptr) {
            if (Type != QtFatalMsg) {
                Held.WhileStarting->push_back(HeldMessage::Of(Type, Context, Text));
                return;
            }
            // Qt gives up on the last platform plugin with a fatal message, and then aborts.
            std::vector<std::string> Messages;
            for (const HeldMessage& Message : *Held.WhileStarting)
                Messages.push_back(Message.Text.toStdString());
            StartFailed = StartUpFailure(Messages, Said, StopHoldingLocked().Written);
        }
    }
    if (StartFailed)
        PrintAndExitAtOnce(Held.Name, *StartFailed);
    // Qt would abort after it.
    if (Type == QtFatalMsg)
        PrintAndExitAtOnce(Held.Name, QtCannotGoOn(Said));
    // Qt would go on for ever with a window that nobody sees. Only once Qt has started: its plugin is
    // known then, and none of these reports comes sooner.
    const char* const Setting = std::getenv("QT_QPA_PLATFORM");
    if (const auto Unseen = UnseenWindow(Said, QGuiApplication::platformName().toStdString(),
                                         Setting == nullptr ? "" : Setting))
        PrintAndExitAtOnce(Held.Name, *Unseen);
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
    if (SaysXlibConnectionBroke(Still.Written))
        PrintLine(Held.Name, "the connection to the display was lost");
    else
        SayAsItWas(Still.Written, *Still.Messages);
}

} // namespace

void PrintAndExit(std::string_view Name, const std::string& Why) {
    StopHolding();
    PrintLine(Name, Why);
    std::exit(EXIT_FAILURE);
}

void PrintAndExitAtOnce(std::string_view Name, const std::string& Why) {
    StopHolding();
    PrintLine(Name, Why);
    std::_Exit(EXIT_FAILURE);
}

void StartHoldingQtMessages(std::string_view Name, const std::function<void()>& StartQt) {
    Held.Name = Name;
    std::vector<HeldMessage> HeldWhileStarting;
    Held.WhileStarting = &HeldWhileStarting;
    Held.Errors.Begin();
    std::atexit(OnExitWhileStarting);
    Held.QtOwnHandler = qInstallMessageHandler(OnQtMessage);
    KeepEveryWarningOn();
    StartQt();
    FindX11Connection();
    const std::lock_guard Lock(Held.Lock);
    Released Started = StopHoldingLocked();
    Held.Running.emplace(HeldWhileRunning{std::move(Started.Written), std::move(*Started.Messages)});
}

void SayHeldQtMessages() {
    std::optional<HeldWhileRunning> Ended;
    {
        const std::lock_guard Lock(Held.Lock);
        Ended = std::exchange(Held.Running, std::nullopt);
    }
    if (!Ended)
        return;
    SayAsItWas(Ended->Written, Ended->Messages);
    if (Ended->LeftOut > 0)
        PrintLine(Held.Name, "Qt gave " + std::to_string(Ended->LeftOut) + " more warnings, not shown");
}
