#include "forms/Application.h"

#include "messages/PlatformMessages.h"
#include "widget/WidgetOf.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

TApplication Application;

namespace {

constexpr const char* ErrorTitle = "Error";

// Qt's raster backing store on X11 has image formats for screens of 15, 16, 24 and 30 bits a pixel and
// none for 8, whatever its visual class (Qt 6.4.2 under Xvfb): a window there stays black and every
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
    // What is still here is being ended by exit(): by Qt itself, from inside the message loop, when the
    // connection to the display broke, or by a start-up that gave up. Hiding the window then talks to a
    // display that may be gone (a crash, every time the X server was killed), and freeing Qt's
    // application object from exit() crashes inside Qt's widgets even with the display there (Qt 6.4.2,
    // on an 8-bit screen). So both are kept as they are, reachable for the leak checker, for the
    // process to end with.
    static TForm* const KeptForm = FMainForm.release();
    static QtApplication* const KeptQt = FQt.release();
    (void)KeptForm;
    (void)KeptQt;
}

void TApplication::Initialize(const TApplicationIdentity& Identity) {
    if (FQt)
        return;
    FName = Identity.Name;
    StartHoldingQtMessages([&] { FQt = std::make_unique<QtApplication>(Identity.Name); });
    if (const QScreen* Screen = QGuiApplication::primaryScreen();
        Screen != nullptr && Screen->depth() < LeastPaintedDepth)
        EndStartUp("the screen has " + std::to_string(Screen->depth()) +
                   " bits a pixel, and Qt paints only on " + std::to_string(LeastPaintedDepth) + " or more");
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(QImage(Identity.Icon))));
    // No application display name: Qt would append it to every window's title.
    QGuiApplication::setDesktopFileName(Identity.DesktopId);
}

void TApplication::Run() {
    if (!FMainForm)
        return;
    CloseWatcher Watcher;
    WidgetOf(*FMainForm).installEventFilter(&Watcher);
    FMainForm->Show();
    QApplication::exec();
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

// Allocates nothing: it also says that memory ran out.
void TApplication::Tell(std::string_view What) const noexcept {
    std::fprintf(stderr, "%s%s%.*s\n", FName.c_str(), FName.empty() ? "" : ": ",
                 static_cast<int>(What.size()), What.data());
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
