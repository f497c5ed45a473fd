#include "forms/Application.h"

#include "controls/widget/WidgetOf.h"
#include "forms/messages/Crashes.h"
#include "forms/messages/PlatformMessages.h"
#include "forms/messages/Quoted.h"
#include "forms/session/SessionBus.h"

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

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>

TApplication Application;

namespace {

constexpr const char* ErrorTitle = "Error";

// Qt's raster backing store on X11 has image formats for screens of 15, 16, 24 and 30 bits a pixel. It
// has none for 8, whatever the visual class (Qt 6.4.2 under Xvfb): a window there stays black and every
// paint warns.
constexpr int LeastPaintedDepth = 15;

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

// The program holds 9 files open at once on a bare X server; a desktop's session and accessibility
// buses, its input method and fontconfig's caches take a few more each. With fewer free, Qt 6.4.2 and
// GLib fail each their own way, none of them with a word that says so: a black window that ignores
// its close, a trap, a report that Qt has no "xcb" plugin.
constexpr int LeastFreeFiles = 32;

// Below about 100 KiB of stack, both the program and a plain Qt window crash while Qt starts, with
// nothing said: fontconfig recurses deeply reading its configuration. The program's fonts and settings
// take a little more than the plain window's. Half again as much leaves room for a desktop whose fonts
// are set up more deeply.
constexpr rlim_t LeastStackKiB = 160;

// The scale that the settings below may ask for, alone or together. A quarter undoes a screen of four
// times the pixels, and eight times fills an 8K screen with the window. Past them Qt 6.4.2 acts on what
// it is given. At 0 it makes no window and never ends, and below 0 its windows have sizes such as 65376.
// At 100 it asks the X server for a buffer larger than shared memory can be, and hangs.
constexpr double LeastScale = 0.25;
constexpr double MostScale = 8;
// Qt's scale at a font resolution of 96 dots an inch is 1.
constexpr double DotsAtScaleOne = 96;

// How long the session bus may take to answer before the program goes on without it. A bus answers a
// local client within milliseconds, even on a loaded desktop. One that takes the connection and never
// answers (a session left behind by ssh or tmux) would hold the window back for good. Qt waits for it
// without end once the first control is named. Qt makes its session-bus connection once, so a bus that
// answers later than this is not used.
constexpr std::chrono::seconds SessionBusAnswerBound{3};
// What the session bus's address becomes when it did not answer: a transport that no client library
// knows, which every connection then fails at once, without a bus of its own being started instead.
constexpr const char* NoSessionBus = "disabled:";

// Files that this process can still open, up to Wanted.
int FreeFiles(int Wanted) {
    rlimit Limit{};
    if (getrlimit(RLIMIT_NOFILE, &Limit) != 0)
        return Wanted;
    int Free = 0;
    for (rlim_t Descriptor = 0; Descriptor < Limit.rlim_cur && Free < Wanted; ++Descriptor)
        if (fcntl(static_cast<int>(Descriptor), F_GETFD) == -1 && errno == EBADF)
            ++Free;
    return Free;
}

// The value of Name as Qt reads it when it is a number that Qt would act on, and not one within From
// and To: Qt reads only what it can parse, and overlooks the rest.
std::optional<std::string> Refused(const char* Name, double From, double To, bool Whole, bool List) {
    const QByteArray Value = qgetenv(Name);
    if (Value.isNull())
        return std::nullopt;
    // A list is one factor a screen, each "FACTOR" or "SCREEN=FACTOR", split at ";".
    for (const QByteArray& Entry : List ? Value.split(';') : QList<QByteArray>{Value}) {
        const QByteArray Factor = List && Entry.contains('=') ? Entry.mid(Entry.lastIndexOf('=') + 1) : Entry;
        // Blanks read as the number 0, but Qt overlooks them, as it does every value that is no number.
        if (Factor.trimmed().isEmpty())
            continue;
        bool IsNumber = false;
        const double Number = Whole ? Factor.toInt(&IsNumber, 0) : Factor.toDouble(&IsNumber);
        if (IsNumber && !(Number >= From && Number <= To))
            return Value.toStdString();
    }
    return std::nullopt;
}

// What the user's settings ask of Qt's scaling that it would act on absurdly.
std::optional<std::string> AbsurdScaling() {
    struct Setting {
        const char* Name;
        double From, To;
        bool Whole, List;
        const char* Range;
    };
    const Setting Settings[] = {
        {"QT_SCALE_FACTOR", LeastScale, MostScale, false, false, "a value from 0.25 to 8"},
        {"QT_SCREEN_SCALE_FACTORS", LeastScale, MostScale, false, true, "values each from 0.25 to 8"},
        {"QT_FONT_DPI", LeastScale * DotsAtScaleOne, MostScale * DotsAtScaleOne, true, false,
         "a value from 24 to 768"},
    };
    for (const Setting& Each : Settings)
        if (const auto Value = Refused(Each.Name, Each.From, Each.To, Each.Whole, Each.List))
            return std::string(Each.Name) + " is " + Quoted(*Value) + ", and the program starts only with " +
                   Each.Range;
    return std::nullopt;
}

// Another program on the display can destroy the window, which Qt then goes on without, never ending.
// The X server tells its owner in a DestroyNotify event.
class DestroyWatcher final : public QAbstractNativeEventFilter {
public:
    explicit DestroyWatcher(const QWidget& AWindow) : FWindow(AWindow) {}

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
        Application.Tell("the window was destroyed by another program on the display");
        std::exit(EXIT_FAILURE);
    }

private:
    const QWidget& FWindow;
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
    // object from exit() crashes inside Qt's widgets even with the display there (Qt 6.4.2, on an 8-bit
    // screen). So both are kept as they are, reachable for the leak checker, for the process to end with.
    static TForm* const KeptForm = FMainForm.release();
    static QtApplication* const KeptQt = FQt.release();
    (void)KeptForm;
    (void)KeptQt;
}

void TApplication::Initialize(const TApplicationIdentity& Identity) {
    if (FQt)
        return;
    FName = Identity.Name;
    if (rlimit Stack{}; getrlimit(RLIMIT_STACK, &Stack) == 0 && Stack.rlim_cur != RLIM_INFINITY &&
                        Stack.rlim_cur < LeastStackKiB * 1024)
        EndStartUp("too little stack: the limit of " + std::to_string(Stack.rlim_cur / 1024) +
                   " KiB (ulimit -s) is below the " + std::to_string(LeastStackKiB) +
                   " KiB the program needs");
    // Each thread that allocates gets a heap of its own, which reserves 64 MiB of address space up front.
    // Under an address-space limit (ulimit -v) two of them took what a window of 4K needs for its image,
    // so a limit that allowed them failed where a lower one, at which they cannot be made and the threads
    // share the first heap, worked. Under a limit the threads share the first heap from the start.
    if (rlimit Space{}; getrlimit(RLIMIT_AS, &Space) == 0 && Space.rlim_cur != RLIM_INFINITY)
        mallopt(M_ARENA_MAX, 1);
    if (const int Free = FreeFiles(LeastFreeFiles); Free < LeastFreeFiles) {
        rlimit Limit{};
        getrlimit(RLIMIT_NOFILE, &Limit);
        EndStartUp("too few files can be opened: the limit of " + std::to_string(Limit.rlim_cur) +
                   " open files (ulimit -n) leaves " + std::to_string(Free) +
                   " free, and the program needs " + std::to_string(LeastFreeFiles));
    }
    if (const auto Absurd = AbsurdScaling())
        EndStartUp(*Absurd);
    TellCrashes(FName);
    // Asked while Qt starts, which takes about as long as a bus's answer and does not use the bus.
    const std::string Bus = SessionBusAddress();
    std::optional<BusQuestion> BusAsked;
    if (!Bus.empty())
        BusAsked.emplace(Bus, SessionBusAnswerBound);
    StartHoldingQtMessages([&] {
        FQt = std::make_unique<QtApplication>(Identity.Name);
        const QScreen* Screen = QGuiApplication::primaryScreen();
        // Qt would abort once the window is made.
        if (Screen == nullptr)
            EndStartUp("Qt's platform plugin " + Quoted(QGuiApplication::platformName().toStdString()) +
                       " has no screen to show the window on");
        if (Screen->depth() < LeastPaintedDepth)
            EndStartUp("the screen has " + std::to_string(Screen->depth()) +
                       " bits a pixel, and Qt paints only on " + std::to_string(LeastPaintedDepth) +
                       " or more");
        // The settings together, or the display's own resolution.
        if (const double Scale = Screen->devicePixelRatio(); !(Scale >= LeastScale && Scale <= MostScale))
            EndStartUp("the screen's scale is " + QByteArray::number(Scale).toStdString() +
                       ", and the program starts only with a scale from 0.25 to 8");
    });
    if (BusAsked && BusAsked->Answer() == BusAnswer::Silent) {
        // Through Qt, whose own threads read the environment under the same lock.
        qputenv("DBUS_SESSION_BUS_ADDRESS", NoSessionBus);
        Tell("the session bus " + Quoted(Bus) + " did not answer within " +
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
    DestroyWatcher Destroyed(Window);
    qApp->installNativeEventFilter(&Destroyed);
    FMainForm->Show();
    QApplication::exec();
    qApp->removeNativeEventFilter(&Destroyed);
    SayHeldQtMessages();
    FClearMainFormReference();
    FMainForm.reset();
    // The window system's application object is kept to the end of the process, never destroyed:
    // Qt 6.4's Wayland integration (seen with Debian 12's 6.4.2) can wait forever in its destructor for
    // its event thread, about one exit in ten under weston, and nothing after this needs it gone. Held
    // here, it stays reachable. FIXME: drop this once the Qt the program is built with no longer hangs.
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
        Tell("an error could not be reported");
    }
}

// Allocates nothing: it also says that memory ran out. What is escaped by the rule of a quoted name,
// but for quotes and backslashes, so that the line stays one line and reaches a terminal as text.
void TApplication::Tell(std::string_view What) const noexcept {
    // Written in one piece where it fits, so that a line from another thread cannot come in between.
    char Line[1024] = {};
    std::size_t Used = 0;
    const auto Add = [&](const char* Text, std::size_t Size) {
        if (Used + Size > sizeof Line) {
            std::fwrite(Line, 1, Used, stderr);
            Used = 0;
        }
        if (Size > sizeof Line) {
            std::fwrite(Text, 1, Size, stderr);
            return;
        }
        std::memcpy(Line + Used, Text, Size);
        Used += Size;
    };
    Add(FName.data(), FName.size());
    if (!FName.empty())
        Add(": ", 2);
    char Room[5];
    while (!What.empty()) {
        const std::string_view Piece = NextPiece(What, false, Room);
        Add(Piece.data(), Piece.size());
    }
    Add("\n", 1);
    std::fwrite(Line, 1, Used, stderr);
}

void TApplication::ShowException(const std::exception& E) {
    Tell(E.what());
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

void TApplication::FailStartUp(const std::exception& E) {
    Tell(E.what());
    if (qApp != nullptr)
        QMessageBox::critical(nullptr, ErrorTitle, QString::fromUtf8(E.what()));
    std::exit(EXIT_FAILURE);
}
