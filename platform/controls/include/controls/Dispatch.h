#pragma once

#include <exception>
#include <stdexcept>
#include <utility>

// Where an error that escaped an event handler is reported. The application makes itself the report for
// as long as it exists; without one, the error's text alone goes to standard error.
class TErrorReport {
public:
    virtual void HandleException(const std::exception& E) noexcept = 0;

    // Makes Report (or, given null, standard error) the report for every handler from now on.
    static void Install(TErrorReport* Report) noexcept;

protected:
    ~TErrorReport() = default;
};

void ReportHandlerError(const std::exception& E) noexcept;

// Runs one event handler; an error escaping it is reported, never passed to the event's source.
template <typename Handler> void Dispatch(Handler&& Run) noexcept {
    try {
        std::forward<Handler>(Run)();
    } catch (const std::exception& E) {
        ReportHandlerError(E);
    } catch (...) {
        ReportHandlerError(std::runtime_error("an error of unknown kind"));
    }
}
