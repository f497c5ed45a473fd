#include "forms/session/SessionBus.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A value of an address, with its %XX escapes undone. Nothing if an escape is cut short or not hex.
std::optional<std::string> Unescaped(std::string_view Value) {
    std::string Plain;
    for (std::size_t At = 0; At < Value.size(); ++At) {
        if (Value[At] != '%') {
            Plain += Value[At];
            continue;
        }
        if (At + 2 >= Value.size() || !std::isxdigit(static_cast<unsigned char>(Value[At + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(Value[At + 2])))
            return std::nullopt;
        const char Hex[3] = {Value[At + 1], Value[At + 2], '\0'};
        Plain += static_cast<char>(std::strtol(Hex, nullptr, 16));
        At += 2;
    }
    return Plain;
}

// The KEY=VALUE pairs of one entry, after its "TRANSPORT:".
std::optional<std::string> Value(std::string_view Pairs, std::string_view Key) {
    while (!Pairs.empty()) {
        const std::string_view Pair = Pairs.substr(0, Pairs.find(','));
        Pairs.remove_prefix(std::min(Pairs.size(), Pair.size() + 1));
        if (Pair.size() > Key.size() && Pair.starts_with(Key) && Pair[Key.size()] == '=')
            return Unescaped(Pair.substr(Key.size() + 1));
    }
    return std::nullopt;
}

class Socket {
public:
    explicit Socket(int AFile) : FFile(AFile) {}
    ~Socket() {
        if (FFile >= 0)
            close(FFile);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int File() const { return FFile; }

private:
    int FFile;
};

// Waits for Events on File until Deadline; whether any came (an error or a hang-up counts).
bool Awaits(int File, short Events, Clock::time_point Deadline) {
    for (;;) {
        const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now());
        pollfd Waiting{File, Events, 0};
        const int Ready = poll(&Waiting, 1, static_cast<int>(std::max<long long>(Left.count(), 0)));
        if (Ready > 0)
            return true;
        if (Ready == 0 || errno != EINTR)
            return false;
    }
}

// Connects to Address within Deadline; the connected socket, or none.
std::optional<int> Connected(const sockaddr* Address, socklen_t Size, Clock::time_point Deadline) {
    const int File = socket(Address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (File < 0)
        return std::nullopt;
    if (connect(File, Address, Size) == 0)
        return File;
    int Error = errno;
    if (Error == EINPROGRESS && Awaits(File, POLLOUT, Deadline)) {
        socklen_t ErrorSize = sizeof Error;
        if (getsockopt(File, SOL_SOCKET, SO_ERROR, &Error, &ErrorSize) != 0)
            Error = errno;
    }
    if (Error == 0)
        return File;
    close(File);
    return std::nullopt;
}

// The sockets one entry names, connected in turn; the first that took the connection, or none.
std::optional<int> ConnectedTo(std::string_view Transport, std::string_view Pairs,
                               Clock::time_point Deadline) {
    if (Transport == "unix") {
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        std::string Name;
        if (const auto Path = Value(Pairs, "path"))
            Name = *Path;
        else if (const auto Abstract = Value(Pairs, "abstract"))
            // An abstract name starts with a NUL byte in place of a path.
            Name = '\0' + *Abstract;
        else
            return std::nullopt;
        if (Name.empty() || Name.size() >= sizeof Address.sun_path)
            return std::nullopt;
        std::memcpy(Address.sun_path, Name.data(), Name.size());
        return Connected(reinterpret_cast<const sockaddr*>(&Address),
                         static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + Name.size()), Deadline);
    }
    // A nonce-tcp server waits for the client's nonce first, and closes on anything else.
    const std::optional<std::string> Host = Value(Pairs, "host");
    const std::optional<std::string> Port = Value(Pairs, "port");
    if (!Port)
        return std::nullopt;
    addrinfo Hints{};
    Hints.ai_socktype = SOCK_STREAM;
    if (const auto Family = Value(Pairs, "family"))
        Hints.ai_family = *Family == "ipv6" ? AF_INET6 : *Family == "ipv4" ? AF_INET : AF_UNSPEC;
    addrinfo* Found = nullptr;
    if (getaddrinfo(Host ? Host->c_str() : "localhost", Port->c_str(), &Hints, &Found) != 0)
        return std::nullopt;
    std::optional<int> File;
    for (const addrinfo* Each = Found; Each != nullptr && !File; Each = Each->ai_next)
        File = Connected(Each->ai_addr, Each->ai_addrlen, Deadline);
    freeaddrinfo(Found);
    return File;
}

// What a client says first: a NUL byte, then the first step of authentication, which a bus answers at
// once, even where it refuses it. The user is named by the digits of its id, in hex.
std::string Greeting() {
    std::string Hello(1, '\0');
    Hello += "AUTH EXTERNAL ";
    for (const char Digit : std::to_string(getuid())) {
        char Hex[3];
        std::snprintf(Hex, sizeof Hex, "%02x", static_cast<unsigned char>(Digit));
        Hello += Hex;
    }
    return Hello + "\r\n";
}

} // namespace

BusAnswer SessionBusAnswer(std::string_view Address, std::chrono::milliseconds Bound) {
    const Clock::time_point Deadline = Clock::now() + Bound;
    while (!Address.empty()) {
        const std::string_view Entry = Address.substr(0, Address.find(';'));
        Address.remove_prefix(std::min(Address.size(), Entry.size() + 1));
        if (Entry.empty())
            continue;
        const std::size_t Colon = Entry.find(':');
        if (Colon == std::string_view::npos)
            return BusAnswer::NotTried;
        const std::string_view Transport = Entry.substr(0, Colon);
        if (Transport != "unix" && Transport != "tcp" && Transport != "nonce-tcp")
            return BusAnswer::NotTried;
        const std::optional<int> File = ConnectedTo(Transport, Entry.substr(Colon + 1), Deadline);
        if (!File)
            continue;
        const Socket Connection(*File);
        const std::string Hello = Greeting();
        // A bus that has already closed the connection keeps no client waiting either.
        if (send(Connection.File(), Hello.data(), Hello.size(), MSG_NOSIGNAL) < 0)
            return BusAnswer::Answered;
        return Awaits(Connection.File(), POLLIN, Deadline) ? BusAnswer::Answered : BusAnswer::Silent;
    }
    return BusAnswer::NotTried;
}

std::string SessionBusAddress() {
    if (const char* Address = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return Address;
    const char* RuntimeFolder = std::getenv("XDG_RUNTIME_DIR");
    if (RuntimeFolder == nullptr || *RuntimeFolder == '\0')
        return {};
    const std::string Path = std::string(RuntimeFolder) + "/bus";
    struct stat Status {};
    if (stat(Path.c_str(), &Status) != 0 || !S_ISSOCK(Status.st_mode))
        return {};
    // Escaped as an address's values are, so that a ',' or ';' in the folder's name stays in it.
    std::string Address = "unix:path=";
    for (const char C : Path) {
        if (std::isalnum(static_cast<unsigned char>(C)) || std::strchr("-_/.*", C) != nullptr) {
            Address += C;
            continue;
        }
        char Escape[4];
        std::snprintf(Escape, sizeof Escape, "%%%02x", static_cast<unsigned char>(C));
        Address += Escape;
    }
    return Address;
}
