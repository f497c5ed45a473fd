#pragma once

#include "controls/Dispatch.h"
#include "forms/Form.h"
#include "objects/Object.h"

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

// A handler for an error that escaped an event handler.
using TExceptionEvent = std::function<void(TObject& Sender, const std::exception& E)>;

// What a program says of itself to the desktop.
struct TApplicationIdentity {
    // The name it goes by: its command's, the class the window system knows its windows by, and the
    // start of every line it writes on standard error.
    const char* Name;
    // Its icon as XPM text compiled into it. Compiled in rather than read as a resource: Qt's image
    // reader would first load every image plugin it has.
    const char* const* Icon;
    // The name of its desktop entry, without ".desktop", by which a Wayland compositor finds its name
    // and icons.
    const char* DesktopId;
};

// The program-wide application object: it reports what escapes an event handler, so that a failing
// handler ends only itself and the program goes on.
class TApplication final : public TObject, public TErrorReport {
public:
    TApplication();
    ~TApplication() override;

    // Starts the window system for the program that Identity describes; reads no command line.
    void Initialize(const TApplicationIdentity& Identity);

    // Creates the main window from T, hidden, and points Reference at it; the application owns it.
    // A window that cannot be created ends the program: the error is shown and the exit status is 1.
    template <std::derived_from<TForm> T> void CreateForm(T*& Reference) {
        try {
            if (FMainForm)
                throw std::logic_error("the application has its main window already");
            TFormPtr<T> Form = TForm::Create<T>();
            Reference = Form.get();
            FClearMainFormReference = [&Reference] { Reference = nullptr; };
            FMainForm = std::move(Form);
        } catch (const std::exception& E) {
            ShowExceptionAndExit(E);
        }
    }

    // Shows the main window and runs the message loop until it closes; then clears the reference to the
    // window and frees it.
    void Run();

    // Replaces the standard report of an error that escaped a handler: its text on standard error and in
    // a message box, shown once the handler has returned.
    TExceptionEvent OnException;

    void HandleException(const std::exception& E) noexcept override;

private:
    void ShowException(const std::exception& E);
    // Prints E's text in the program's line, shows it in a message box where Qt has started, and exits
    // with status 1.
    [[noreturn]] void ShowExceptionAndExit(const std::exception& E);

    struct QtApplication;
    std::unique_ptr<QtApplication> FQt;
    std::string FName;
    TFormPtr<TForm> FMainForm;
    std::function<void()> FClearMainFormReference;
    bool FShowingException{};
};

extern TApplication Application;
