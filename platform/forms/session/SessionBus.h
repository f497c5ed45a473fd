#pragma once

#include <chrono>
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

// Connects to the bus that Address names (DBUS_SESSION_BUS_ADDRESS's form) and makes the first call a
// client makes, as Qt's client library itself does: each of the address's entries in turn, every
// transport and step of the handshake that the library knows. Asks on a thread of its own and waits
// at most Bound; a thread that is still waiting then is left to it, as nothing can end its wait.
BusAnswer SessionBusAnswer(const std::string& Address, std::chrono::milliseconds Bound);

// The address the client library takes for the session bus: DBUS_SESSION_BUS_ADDRESS, or when it is
// not set, the user's own bus socket in XDG_RUNTIME_DIR where there is one; empty where there is
// neither, and the library would start a bus of its own.
std::string SessionBusAddress();
