/*
 * Points descriptor 2 at a memory file and later back, which also catches writes that bypass
 * stdio.
 */
#include "forms/held/HeldStandardError.h"

#include <cstddef>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

void HeldStandardError::Begin() {
    FFile = memfd_create("pellandor-start-up-errors", MFD_CLOEXEC);
    FStandardError = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (FFile < 0 || FStandardError < 0 || dup2(FFile, STDERR_FILENO) < 0)
        End();
}

std::string HeldStandardError::End() {
    std::string Written;
    if (FStandardError >= 0) {
        dup2(FStandardError, STDERR_FILENO);
        close(FStandardError);
    }
    if (FFile >= 0) {
        char Part[4096];
        for (off_t At = 0;;) {
            // Writing left the file's shared offset at its end, so this reads by its own: 5000
            // bytes come as 4096, 904, then 0.
            const ssize_t Read = pread(FFile, Part, sizeof Part, At);
            if (Read <= 0)
                break;
            Written.append(Part, static_cast<std::size_t>(Read));
            At += Read;
        }
        close(FFile);
    }
    // A further End, as after a failed Begin, finds -1 and returns an empty string.
    FFile = FStandardError = -1;
    return Written;
}
