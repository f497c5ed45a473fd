/*
 * Runs Xvfb as a child process and learns from it which display it took. The constructor forks,
 * gives the child the write end of a pipe, and blocks on the read end until a newline or the end
 * of the file. The destructor stops the process that FPid names, and Kill ends it earlier.
 */
#include "XServer.h"

#include "Children.h"

#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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
    // The parent gives up its own write end: while it held one, the read below would wait forever
    // on a server that died before writing its number.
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
    Stop(FPid);
}

void XServer::Kill(int Signal) {
    kill(FPid, Signal);
    waitpid(FPid, nullptr, 0);
    // Stop ignores a pid of 0 or below, so the destructor does not signal a pid already waited
    // for.
    FPid = -1;
}
