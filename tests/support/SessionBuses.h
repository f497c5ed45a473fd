#pragma once

// Session buses of a test's own: fakes that meet a client as told, and the system's own daemon.

#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// How a bus of the test's own meets each connection it is sent.
enum class Meets {
    // Takes it into its backlog and never reads it.
    Silent,
    // Has a backlog so full that the client's connect() itself waits.
    Full,
    // Agrees to the client's authentication at once, and then says nothing.
    AgreesThenSilent,
    // Answers with bytes that are no line of the protocol.
    Garbles,
    // Refuses the authentication and closes.
    Refuses,
    // Closes a moment later.
    ClosesLate,
};

// A bus that listens on a socket of its own and meets a connection as told.
class FakeBus {
public:
    FakeBus(const sockaddr* Address, socklen_t Size, Meets How) {
        FListening = socket(Address->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (FListening < 0 || bind(FListening, Address, Size) != 0 ||
            listen(FListening, How == Meets::Full ? 0 : 4) != 0)
            throw std::runtime_error(std::string("a bus of the test's own cannot listen: ") +
                                     std::strerror(errno));
        // A socket by path stays in its folder until it is removed; one by an abstract name does not.
        if (const auto* Unix = reinterpret_cast<const sockaddr_un*>(Address);
            Address->sa_family == AF_UNIX && Unix->sun_path[0] != '\0')
            FPath = Unix->sun_path;
        if (How == Meets::Full)
            for (;;) {
                const int Filler = socket(Address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                if (connect(Filler, Address, Size) != 0) {
                    close(Filler);
                    break;
                }
                FConnections.push_back(Filler);
            }
        if (How != Meets::Silent && How != Meets::Full)
            FServing = std::thread([this, How] { Serve(How); });
    }
    ~FakeBus() {
        // Ends the accept that waits, and resets what waits in the backlog.
        shutdown(FListening, SHUT_RDWR);
        if (FServing.joinable())
            FServing.join();
        close(FListening);
        for (const int Connection : FConnections)
            close(Connection);
        if (!FPath.empty())
            unlink(FPath.c_str());
    }
    FakeBus(const FakeBus&) = delete;
    FakeBus& operator=(const FakeBus&) = delete;

    int Listening() const { return FListening; }

private:
    void Serve(Meets How) {
        using namespace std::chrono_literals;
        for (int Connection; (Connection = accept(FListening, nullptr, nullptr)) >= 0;) {
            // A client that says nothing holds the bus no longer than this.
            const timeval Patience{5, 0};
            setsockopt(Connection, SOL_SOCKET, SO_RCVTIMEO, &Patience, sizeof Patience);
            char Said[256];
            (void)!read(Connection, Said, sizeof Said);
            const auto Say = [Connection](std::string_view Words) {
                (void)!write(Connection, Words.data(), Words.size());
            };
            switch (How) {
            case Meets::AgreesThenSilent:
                Say("OK 0123456789abcdef0123456789abcdef\r\n");
                FConnections.push_back(Connection);
                continue;
            case Meets::Garbles:
                Say("\x8f\x02\x7f garbled \x01\xff");
                FConnections.push_back(Connection);
                continue;
            case Meets::Refuses:
                Say("REJECTED EXTERNAL\r\n");
                break;
            default:
                std::this_thread::sleep_for(200ms);
                break;
            }
            close(Connection);
        }
    }

    int FListening = -1;
    std::string FPath;
    std::vector<int> FConnections;
    std::thread FServing;
};

inline std::unique_ptr<FakeBus> UnixBus(const std::string& Name, Meets How) {
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    std::memcpy(Address.sun_path, Name.data(), Name.size());
    return std::make_unique<FakeBus>(reinterpret_cast<const sockaddr*>(&Address),
                                     static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + Name.size()),
                                     How);
}

extern char** environ;

// A real session bus, the system's own daemon (Debian package dbus-daemon), on the socket that Address
// names.
class RealBus {
public:
    explicit RealBus(const std::string& Address) {
        int Told[2];
        if (pipe2(Told, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        posix_spawn_file_actions_t Actions;
        posix_spawn_file_actions_init(&Actions);
        posix_spawn_file_actions_adddup2(&Actions, Told[1], 3);
        // It warns of limits it may not raise, which are no concern here.
        posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string Listen = "--address=" + Address;
        const char* Arguments[] = {"dbus-daemon",       "--session",    "--nofork", "--nopidfile",
                                   "--print-address=3", Listen.c_str(), nullptr};
        const int Spawned = posix_spawnp(&FDaemon, "dbus-daemon", &Actions, nullptr,
                                         const_cast<char* const*>(Arguments), environ);
        posix_spawn_file_actions_destroy(&Actions);
        close(Told[1]);
        // It prints its address once it listens.
        char Line[512];
        const bool Listens = Spawned == 0 && read(Told[0], Line, sizeof Line) > 0;
        close(Told[0]);
        if (!Listens)
            throw std::runtime_error("dbus-daemon did not start");
    }
    ~RealBus() {
        kill(FDaemon, SIGTERM);
        waitpid(FDaemon, nullptr, 0);
    }
    RealBus(const RealBus&) = delete;
    RealBus& operator=(const RealBus&) = delete;

private:
    pid_t FDaemon = -1;
};
