#pragma once

#include "Form.h"
#include "Object.h"

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

// A handler for an error that escaped an event handler.
using TExceptionEvent = std::function<void(TObject& Sender, const std::exception& E)>;

// The program-wide application object: it runs every event handler and reports what escapes one, so
// that a failing handler ends only itself and the program goes on.
class TApplication final : public TObject {
public:
    TApplication();
    ~TApplication() override;

    // Starts the window system; reads no command line.
    void Initialize();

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
            FailStartUp(E);
        }
    }

    // Shows the main window and runs the message loop until it closes; then clears the reference to the
    // window and frees it.
    void Run();

    // Replaces the standard report of an error that escaped a handler: its text on standard error and in
    // a message box, shown once the handler has returned.
    TExceptionEvent OnException;

    // Runs one event handler; an error escaping it is reported, never passed to the event's source.
    template <typename Handler> void Dispatch(Handler&& Run) noexcept {
        try {
            std::forward<Handler>(Run)();
        } catch (const std::exception& E) {
            HandleException(E);
        } catch (...) {
            HandleException(std::runtime_error("an error of unknown kind"));
        }
    }

    void HandleException(const std::exception& E) noexcept;

private:
    void ShowException(const std::exception& E);
    [[noreturn]] static void FailStartUp(const std::exception& E);

    struct QtApplication;
    std::unique_ptr<QtApplication> FQt;
    TFormPtr<TForm> FMainForm;
    std::function<void()> FClearMainFormReference;
    bool FShowingException{};
};

extern TApplication Application;
