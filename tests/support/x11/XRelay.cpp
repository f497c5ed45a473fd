/*
 * Stands between X clients and a server as a display of its own on the loopback address, passing
 * bytes both ways and counting those that clients send. The constructor finds a free display
 * number and starts a thread, which accepts clients, opens one server connection for each and
 * copies data in Run. SettledToServer watches the count until it stops growing. The destructor
 * wakes the thread through a pipe and joins it before closing what it uses.
 */
#include "XRelay.h"

#include <array>
#include <chrono>
#include <stdexcept>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// X clients reach display N over TCP at this port plus N.
constexpr int FirstXPort = 6000;

sockaddr_in Loopback(int Port) {
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_port = htons(static_cast<std::uint16_t>(Port));
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return Address;
}

// Returns a connected socket that the caller must close, or -1 with nothing left open.
int Connect(int Port) {
    const int Socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in Address = Loopback(Port);
    if (Socket < 0 || connect(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0) {
        if (Socket >= 0)
            close(Socket);
        return -1;
    }
    const int On = 1;
    // X requests are often small; without this, TCP could hold them back to gather more data.
    setsockopt(Socket, IPPROTO_TCP, TCP_NODELAY, &On, sizeof On);
    return Socket;
}

} // namespace

XRelay::XRelay(const std::string& Server) {
    const auto Colon = Server.rfind(':');
    if (Colon == std::string::npos)
        throw std::runtime_error("not a display name: " + Server);
    // Only the display number is used, as the relay connects over loopback whatever the host. The
    // conversion stops at a dot, so "host:1.0" gives port 6001.
    FServerPort = FirstXPort + std::stoi(Server.substr(Colon + 1));
    // A display number that no other server or relay on this machine has taken.
    for (int Display = 100; Display < 1000 && FListener < 0; ++Display) {
        const int Socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in Address = Loopback(FirstXPort + Display);
        // A port in use makes bind or listen fail, and the search moves on. The first success ends
        // the loop, since FListener is then no longer negative.
        if (bind(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) == 0 &&
            listen(Socket, 8) == 0) {
            FListener = Socket;
            FName = "127.0.0.1:" + std::to_string(Display);
        } else {
            close(Socket);
        }
    }
    int Stop[2];
    if (FListener < 0 || pipe2(Stop, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot listen for a relayed display");
    FStopRead = Stop[0];
    FStopWrite = Stop[1];
    // Started last, because Run needs the listener, the server port and the pipe. A client that
    // connects before then waits in the listen queue.
    FThread = std::thread([this] { Run(); });
}

XRelay::~XRelay() {
    const char Byte = 0;
    [[maybe_unused]] const auto Written = write(FStopWrite, &Byte, 1);
    // The thread still polls these descriptors until it has seen the byte, so they are closed only
    // after the join.
    FThread.join();
    close(FListener);
    close(FStopRead);
    close(FStopWrite);
}

std::uint64_t XRelay::SettledToServer() const {
    std::uint64_t Last = ToServer();
    for (int Same = 0; Same < 5;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::uint64_t Now = ToServer();
        // Five equal readings in a row, 20 ms apart, mean about 100 ms of quiet. Any change starts
        // the count again, so the call lasts as long as traffic keeps coming.
        Same = Now == Last ? Same + 1 : 0;
        Last = Now;
    }
    return Last;
}

void XRelay::Run() {
    // Pairs of (client, server) sockets; a pair is closed as soon as either side ends.
    std::vector<std::array<int, 2>> Pairs;
    std::vector<char> Buffer(1 << 16);
    for (;;) {
        // The list is rebuilt each round: stop pipe at 0, listener at 1, then pair N's client at 2
        // + 2N and its server at 3 + 2N. The lookup below depends on this order.
        std::vector<pollfd> Watched{{FStopRead, POLLIN, 0}, {FListener, POLLIN, 0}};
        for (const auto& Pair : Pairs)
            for (const int Socket : Pair)
                Watched.push_back({Socket, POLLIN, 0});
        // The wait has no time limit. A failed poll, as when a signal interrupts it, starts the
        // round again.
        if (poll(Watched.data(), Watched.size(), -1) < 0)
            continue;
        if (Watched[0].revents != 0)
            break;
        std::vector<std::array<int, 2>> Open;
        for (std::size_t Index = 0; Index < Pairs.size(); ++Index) {
            bool Ended = false;
            for (int Side = 0; Side < 2 && !Ended; ++Side) {
                const pollfd& Seen = Watched[2 + 2 * Index + static_cast<std::size_t>(Side)];
                if (Seen.revents == 0)
                    continue;
                const ssize_t Read = read(Seen.fd, Buffer.data(), Buffer.size());
                // Zero means that this side has closed and a negative result is an error; both end
                // the pair.
                if (Read <= 0) {
                    Ended = true;
                    break;
                }
                const int Peer = Pairs[Index][1 - Side];
                // A write may take only part of the data, so it repeats from where the last one
                // stopped until all is passed on.
                for (ssize_t Sent = 0; Sent < Read;) {
                    const ssize_t Now =
                        write(Peer, Buffer.data() + Sent, static_cast<std::size_t>(Read - Sent));
                    if (Now <= 0) {
                        Ended = true;
                        break;
                    }
                    Sent += Now;
                }
                // Side 0 is the client, so the server's replies and events are not counted.
                if (Side == 0)
                    FToServer += static_cast<std::uint64_t>(Read);
            }
            if (Ended) {
                // Both ends close together, so the side still open learns that its partner is
                // gone.
                close(Pairs[Index][0]);
                close(Pairs[Index][1]);
            } else {
                Open.push_back(Pairs[Index]);
            }
        }
        Pairs = std::move(Open);
        // Only now, so that the pairs above are exactly those that were watched.
        if (Watched[1].revents & POLLIN) {
            const int Client = accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
            const int To = Client < 0 ? -1 : Connect(FServerPort);
            // If the server cannot be reached, the client's connection is closed at once instead
            // of being left without an answer.
            if (To < 0) {
                if (Client >= 0)
                    close(Client);
            } else {
                const int On = 1;
                setsockopt(Client, IPPROTO_TCP, TCP_NODELAY, &On, sizeof On);
                Pairs.push_back({Client, To});
            }
        }
    }
    // Stopping the relay also cuts off the clients still connected.
    for (const auto& Pair : Pairs) {
        close(Pair[0]);
        close(Pair[1]);
    }
}
