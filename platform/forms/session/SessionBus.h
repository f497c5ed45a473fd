#pragma once

#include <chrono>
#include <string>
#include <string_view>

// Whether a D-Bus session bus answers a client that connects, asked as its client library would
// reach it, before Qt does: Qt's first use of the bus (the accessibility bridge, when a control is
// first named) waits for its answer without end, and so would the window.

enum class BusAnswer {
    // It said something, or closed the connection: either way a client is not kept waiting.
    Answered,
    // It took the connection and said nothing within the time given.
    Silent,
    // Nothing could be reached, or the address is of a kind that is not tried here.
    NotTried,
};

// The answer of the bus that Address names (DBUS_SESSION_BUS_ADDRESS's form: entries split by ';',
// each "TRANSPORT:KEY=VALUE,..."), which is the first of its entries that takes a connection, as
// the client library tries them. Unix sockets, by path or abstract name, and TCP are tried; any other
// transport ends the trying. Waits at most Bound in all.
BusAnswer SessionBusAnswer(std::string_view Address, std::chrono::milliseconds Bound);

// The address the client library would use for the session bus: DBUS_SESSION_BUS_ADDRESS, or when it
// is not set, the bus socket in XDG_RUNTIME_DIR where there is one; empty where there is neither.
std::string SessionBusAddress();
