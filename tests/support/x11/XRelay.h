#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

// What travels to a display over the network. A relay on 127.0.0.1 that clients reach as a display of
// its own passes every byte on, both ways, to an X server listening on TCP. It counts those sent to the
// server. Each client connection is relayed until either end closes it.
class XRelay {
public:
    // Server is a display name such as ":3" of a server that listens on TCP.
    explicit XRelay(const std::string& Server);
    ~XRelay();
    XRelay(const XRelay&) = delete;
    XRelay& operator=(const XRelay&) = delete;

    // As DISPLAY takes it, such as "127.0.0.1:117".
    const std::string& Name() const { return FName; }

    // Bytes the clients have sent the server so far.
    std::uint64_t ToServer() const { return FToServer.load(); }
    // The same once the count has stood still for a tenth of a second: the clients have sent all they had.
    std::uint64_t SettledToServer() const;

private:
    void Run();

    int FListener{-1};
    int FStopRead{-1};
    int FStopWrite{-1};
    int FServerPort{};
    std::string FName;
    std::atomic<std::uint64_t> FToServer{};
    std::thread FThread;
};
