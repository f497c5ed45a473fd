#include "forms/Application.h"

#include "controls/widget/WidgetOf.h"
#include "forms/held/HeldOutput.h"
#include "forms/messages/Crashes.h"
#include "forms/messages/ProgramLine.h"
#include "forms/messages/Quoted.h"
#include "forms/session/SessionBus.h"
#include "forms/startup/StartUpLimits.h"
#include "forms/startup/StartWatch.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

TApplication Application;

namespace {

constexpr const char* ErrorTitle = "Error";

// Ends the message loop when the main window is closed, whatever other windows are open.
class CloseWatcher final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Close)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QObject::eventFilter(Watched, Event);
    }
};

// What the session bus's address becomes when it did not answer: a transport that no client library
// knows, which every connection then fails at once, without a bus of its own being started instead.
constexpr const char* NoSessionBus = "disabled:";

// Another program on the display can destroy the window, which Qt then goes on without, never ending.
// The X server tells its owner in a DestroyNotify event.
class DestroyWatcher final : public QAbstractNativeEventFilter {
public:
    DestroyWatcher(const QWidget& AWindow, std::string_view AName) : FWindow(AWindow), FName(AName) {}

    bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*) override {
        if (EventType != "xcb_generic_event_t")
            return false;
        // The X protocol's DestroyNotify: a code, a sequence number, the window told, the window destroyed.
        struct DestroyNotify {
            std::uint8_t Code, Unused;
            std::uint16_t Sequence;
            std::uint32_t Event, Window;
        };
        constexpr std::uint8_t DestroyNotifyCode = 17;
        DestroyNotify Event;
        std::memcpy(&Event, Message, sizeof Event);
        // One that another client sent has the code's top bit set, and destroyed nothing. Qt makes
        // the window anew at times, under another id, and destroys the old one itself.
        if (Event.Code != DestroyNotifyCode || Event.Window != FWindow.internalWinId())
            return false;
        PrintAndExit(FName, "the window was destroyed by another program on the display");
    }

private:
    const QWidget& FWindow;
    std::string_view FName;
};

} // namespace

// The window system's application object, with the fixed arguments it is given instead of a command line.
struct TApplication::QtApplication {
    explicit QtApplication(const char* AName) : Name(AName) {}

    std::string Name;
    int Argc = 1;
    char* Argv[2] = {Name.data(), nullptr};
    QApplication App{Argc, Argv};
};

TApplication::TApplication() {
    TErrorReport::Install(this);
}

TApplication::~TApplication() {
    TErrorReport::Install(nullptr);
    // What is still here is being ended by exit(). That is Qt itself, from inside the message loop, when
    // the connection to the display broke, or a start-up that gave up. Hiding the window then talks to a
    // display that may be gone, and crashes if the X server was killed. Freeing Qt's application
    // object from exit() crashes inside Qt's widgets even with the display there. So both are kept as
    // they are, reachable for the leak checker, for the process to end with.
    static TForm* const KeptForm = FMainForm.release();
    static QtApplication* const KeptQt = FQt.release();
    (void)KeptForm;
    (void)KeptQt;
}

void TApplication::Initialize(const TApplicationIdentity& Identity) {
    if (FQt)
        return;
    FName = Identity.Name;
    if (const auto Unmet = UnmetLimit())
        PrintAndExit(FName, *Unmet);
    ShareOneHeapUnderAnAddressLimit();
    InstallCrashHandlers(FName);
    // Asked while Qt starts, which takes about as long as a bus's answer and does not use the bus.
    const std::string Bus = SessionBusAddress();
    std::optional<BusQuestion> BusAsked;
    if (!Bus.empty())
        BusAsked.emplace(Bus, SessionBusAnswerBound);
    StartHoldingQtMessages(FName, [&] {
        const StartWatch Watching(FName);
        FQt = std::make_unique<QtApplication>(Identity.Name);
        if (const auto Unusable = UnusableScreen(QGuiApplication::primaryScreen()))
            PrintAndExit(FName, *Unusable);
    });
    if (BusAsked && BusAsked->Answer() == BusAnswer::Silent) {
        // Through Qt, whose own threads read the environment under the same lock.
        qputenv("DBUS_SESSION_BUS_ADDRESS", NoSessionBus);
        PrintLine(FName,
                  "the session bus " + Quoted(Bus) + " did not answer within " +
                      std::to_string(SessionBusAnswerBound.count()) +
                      " s, so the program goes on without it: a screen reader may not reach the window");
    }
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(QImage(Identity.Icon))));
    // No application display name: Qt would append it to every window's title.
    QGuiApplication::setDesktopFileName(Identity.DesktopId);
}

void TApplication::Run() {
    if (!FMainForm)
        return;
    CloseWatcher Watcher;
    QWidget& Window = WidgetOf(*FMainForm);
    Window.installEventFilter(&Watcher);
    DestroyWatcher Destroyed(Window, FName);
    qApp->installNativeEventFilter(&Destroyed);
    FMainForm->Show();
    QApplication::exec();
    qApp->removeNativeEventFilter(&Destroyed);
    SayHeldQtMessages();
    FClearMainFormReference();
    FMainForm.reset();
    // The window system's application object is kept to the end of the process, never destroyed: Qt's
    // Wayland integration can wait forever in its destructor for its event thread, and nothing after
    // this needs it gone. Held here, it stays reachable.
    static QtApplication* const KeptToTheEnd = FQt.release();
    (void)KeptToTheEnd;
}

void TApplication::HandleException(const std::exception& E) noexcept {
    try {
        if (OnException)
            OnException(*this, E);
        else
            ShowException(E);
    } catch (...) {
        // The report itself failed (out of memory, or a hook that throws): say so as plainly as possible.
        PrintLine(FName, "an error could not be reported");
    }
}

void TApplication::ShowException(const std::exception& E) {
    PrintLine(FName, E.what());
    // The box waits until the handler has returned to the loop: a modal box inside a paint would paint
    // in the middle of it. While one box shows, further errors go to standard error only, so that a
    // paint that always fails cannot pile boxes up.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr || FShowingException)
        return;
    FShowingException = true;
    QPointer<QWidget> Owner = FMainForm ? &WidgetOf(*FMainForm) : nullptr;
    const QString Text = QString::fromUtf8(E.what());
    QTimer::singleShot(0, qApp, [this, Owner, Text] {
        QMessageBox::critical(Owner.data(), ErrorTitle, Text);
        FShowingException = false;
    });
}

void TApplication::ShowExceptionAndExit(const std::exception& E) {
    PrintLine(FName, E.what());
    if (qApp != nullptr)
        QMessageBox::critical(nullptr, ErrorTitle, QString::fromUtf8(E.what()));
    std::exit(EXIT_FAILURE);
}
