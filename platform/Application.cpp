#include "Application.h"

#include <QApplication>

#include <cstdio>

TApplication Application;

// The window system's application object, with the fixed arguments it is given instead of a command line.
struct TApplication::QtApplication {
    int Argc = 1;
    char Name[10] = "pellandor";
    char* Argv[2] = {Name, nullptr};
    QApplication App{Argc, Argv};
};

TApplication::TApplication() = default;

TApplication::~TApplication() = default;

void TApplication::Initialize() {
    if (!FQt)
        FQt = std::make_unique<QtApplication>();
}

void TApplication::Run() {
    if (!FMainForm)
        return;
    FMainForm->Show();
    QApplication::exec();
    FClearMainFormReference();
    FMainForm.reset();
    FQt.reset();
}

void TApplication::HandleException(const std::exception& E) noexcept {
    try {
        if (OnException)
            OnException(*this, E);
        else
            ShowException(E);
    } catch (...) {
        // The report itself failed (out of memory, or a hook that throws): say so as plainly as possible.
        std::fputs("pellandor: an error could not be reported\n", stderr);
    }
}

void TApplication::ShowException(const std::exception& E) {
    std::fprintf(stderr, "pellandor: %s\n", E.what());
}
