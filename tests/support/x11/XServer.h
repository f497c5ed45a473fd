#pragma once

#include <string>

#include <sys/types.h>

// How clients reach an X server: through its local socket alone, or also over TCP as a display across a
// network is reached, and then without the shared memory that only a client on its machine could use.
enum class XReach { Local, Network };

// A private X server for the tests: Xvfb on a free display, with no window manager, its one screen
// Width x Height pixels of Depth bits. Stopped when this goes.
class XServer {
public:
    explicit XServer(int Width = 2560, int Height = 1600, int Depth = 24, XReach Reach = XReach::Local);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // As DISPLAY takes it, such as ":3".
    const std::string& Name() const { return FName; }
    pid_t Pid() const { return FPid; }

    // Ends the server with Signal, as a crash or a logout would end it under its clients, and waits
    // until it is gone; then removes the socket and lock that a server killed outright leaves behind.
    void Kill(int Signal);

private:
    pid_t FPid{-1};
    std::string FName;
};
