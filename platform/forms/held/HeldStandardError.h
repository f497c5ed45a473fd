#pragma once

#include <string>

// What the libraries under Qt write on standard error themselves while Qt starts (libwayland does),
// kept in a file of memory's own instead, to be written out as it was once the start succeeded.
class HeldStandardError {
public:
    // Sends standard error to the file. Without a file to hold it in, it goes where it went.
    void Begin();

    // Puts standard error back, and gives what was written meanwhile.
    std::string End();

private:
    int FFile = -1;
    int FStandardError = -1;
};
