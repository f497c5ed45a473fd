#include "controls/Dispatch.h"

#include <cstdio>

namespace {

// The application's, while it exists: the one report of a program.
TErrorReport* Installed = nullptr;

} // namespace

void TErrorReport::Install(TErrorReport* Report) noexcept {
    Installed = Report;
}

void ReportHandlerError(const std::exception& E) noexcept {
    if (Installed != nullptr)
        Installed->HandleException(E);
    else
        std::fprintf(stderr, "%s\n", E.what());
}
