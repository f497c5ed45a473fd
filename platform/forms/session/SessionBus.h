#pragma once

#include <chrono>
#include <memory>
#include <string>

// Whether a D-Bus session bus keeps a client waiting, asked before Qt asks: Qt's first use of the bus
// (the accessibility bridge, when a control is first named) waits for the bus's answer without end,
// and so would the window.

enum class BusAnswer {
    // The bus answered the client's first call, or the connection failed: either way a client is not
    // kept waiting.
    Answered,
    // The answer did not come within the time given.
    Silent,
    // No thread could be started to ask on.
    NotAsked,
};

// A question put to the bus that Address names (DBUS_SESSION_BUS_ADDRESS's form) as soon as it is made,
// so that the program can go on starting meanwhile: a connection and the first call a client makes, as
// Qt's client library itself makes them, through each of the address's entries in turn, with every
// transport and step of the handshake that the library knows. It is asked on a thread of its own. A
// thread still waiting once the answer is no longer waited for is left to it, as nothing can end its
// wait.
class BusQuestion {
public:
    BusQuestion(const std::string& Address, std::chrono::milliseconds Bound);

    // Waits for the answer until Bound has passed since the question was put.
    BusAnswer Answer() const;

    struct Asking;

private:
    std::chrono::steady_clock::time_point FDeadline;
    // Shared with the asking thread; none where no thread could be started.
    std::shared_ptr<Asking> FAsking;
};

// The address the client library takes for the session bus: DBUS_SESSION_BUS_ADDRESS, or when it is
// not set, the user's own bus socket in XDG_RUNTIME_DIR where there is one; empty where there is
// neither, and the library would start a bus of its own.
std::string SessionBusAddress();
