/*
 * Starts a program and polls the screen until its window is there and ready. A timeout is reported
 * in the result's Missing text rather than thrown, and the program stays in Run either way.
 * WindowOnOwnServer does this on an X server of its own.
 */
#include "StartedWindow.h"

#include "WaitUntil.h"

#include <utility>

StartedWindow StartWindow(const XDisplay& Screen, const std::string& Display,
                          const std::vector<std::string>& Command, const WindowStart& How) {
    StartedWindow Started;
    Started.Run = std::make_unique<Program>(Command, Display, How.Environment, How.KeepErrors);
    XWindowId Found = 0;
    if (WaitUntil(
            [&] {
                // Searched again at each poll, so after a timeout Found tells a window that was
                // not ready from none at all. An empty Ready accepts any window found.
                Found = Screen.Find(How.Title);
                return Found != 0 && (!How.Ready || How.Ready(Found));
            },
            How.Timeout)) {
        Started.Window = Found;
        return Started;
    }
    Started.Missing = "no window titled \"" + How.Title + "\"" + (Found != 0 ? " was ready" : " appeared") +
                      " within " + std::to_string(How.Timeout.count() / 1000) + " s";
    if (How.KeepErrors)
        Started.Missing += "; the program said: " + Started.Run->Errors();
    return Started;
}

// Screen needs the server's name and StartWindow needs Screen, so the members must be declared in
// the order Server, Screen, Started.
WindowOnOwnServer::WindowOnOwnServer(const std::vector<std::string>& Command,
                                     std::vector<std::pair<std::string, std::string>> Environment)
    : Screen(Server.Name()),
      Started(StartWindow(Screen, Server.Name(), Command,
                          {.Environment = std::move(Environment), .KeepErrors = true})) {}
