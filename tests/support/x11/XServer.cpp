#include "XServer.h"

#include "Children.h"

#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include <cerrno>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether a server answers on the local socket at Path: one that was killed leaves its socket behind,
// and nothing listens there any more.
bool Answers(const std::string& Path) {
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    if (Path.size() >= sizeof Address.sun_path)
        return false;
    std::memcpy(Address.sun_path, Path.c_str(), Path.size() + 1);
    const int Socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Socket < 0)
        return true;
    const bool Connected = connect(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) == 0;
    const bool Refused = !Connected && (errno == ECONNREFUSED || errno == ENOENT);
    close(Socket);
    return !Refused;
}

// What a server that ended without cleaning up leaves of display Number: its socket, and the lock
// file if it made one. Another server may have taken the number since, so a socket is removed only
// when nothing answers on it, and a lock only when it names the ended server.
void RemoveLeftovers(const std::string& Number, pid_t Ended) {
    const std::string Socket = "/tmp/.X11-unix/X" + Number;
    struct stat Status {};
    if (lstat(Socket.c_str(), &Status) == 0 && S_ISSOCK(Status.st_mode) && !Answers(Socket))
        unlink(Socket.c_str());
    const std::string Lock = "/tmp/.X" + Number + "-lock";
    std::ifstream LockFile(Lock);
    long Holder = 0;
    if (LockFile >> Holder && Holder == Ended)
        unlink(Lock.c_str());
}

} // namespace

XServer::XServer(int Width, int Height, int Depth, XReach Reach) {
    int Pipe[2];
    if (pipe(Pipe) != 0)
        throw std::runtime_error("cannot make a pipe for Xvfb");
    FPid = fork();
    if (FPid == 0) {
        close(Pipe[0]);
        const int Null = open("/dev/null", O_RDWR);
        dup2(Null, STDIN_FILENO);
        dup2(Null, STDOUT_FILENO);
        std::vector<std::string> Arguments{"Xvfb", "-displayfd", std::to_string(Pipe[1]), "-noreset"};
        if (Reach == XReach::Local)
            Arguments.insert(Arguments.end(), {"-nolisten", "tcp"});
        else
            Arguments.insert(Arguments.end(), {"-listen", "tcp", "-extension", "MIT-SHM"});
        Arguments.insert(Arguments.end(), {"-screen", "0",
                                           std::to_string(Width) + "x" + std::to_string(Height) + "x" +
                                               std::to_string(Depth)});
        Exec(Arguments, EnvironmentWith({}, {}));
    }
    close(Pipe[1]);
    std::string Number;
    char C;
    while (read(Pipe[0], &C, 1) == 1 && C != '\n')
        Number += C;
    close(Pipe[0]);
    if (Number.empty()) {
        Stop(FPid);
        throw std::runtime_error("Xvfb did not start: is it installed (Debian package xvfb)?");
    }
    FName = ":" + Number;
}

XServer::~XServer() {
    if (FPid <= 0)
        return;
    // Stop kills a server that does not end when asked.
    Stop(FPid);
    RemoveLeftovers(FName.substr(1), FPid);
}

void XServer::Kill(int Signal) {
    kill(FPid, Signal);
    waitpid(FPid, nullptr, 0);
    RemoveLeftovers(FName.substr(1), FPid);
    FPid = -1;
}
