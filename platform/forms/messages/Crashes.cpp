#include "forms/messages/Crashes.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The handler may run in the middle of malloc or on an overflowed stack: it only reads and writes, with
// the start of each line made before.
struct Crash {
    int Signal;
    const char* Said;
    char Start[256];
};

Crash Crashes[] = {
    {SIGSEGV, "a segmentation fault (SIGSEGV)", {}},
    {SIGBUS, "a bus error (SIGBUS)", {}},
    {SIGABRT, "an abort (SIGABRT)", {}},
    {SIGFPE, "an arithmetic fault (SIGFPE)", {}},
    {SIGILL, "an illegal instruction (SIGILL)", {}},
};

// Where the lines go: standard error as it was when installed, which Qt's start may redirect meanwhile.
int Out = -1;
// The address-space limit in bytes, 0 for none.
unsigned long long AddressLimit;
long PageSize;
// Room for the handler on a stack that has overflowed.
alignas(16) char AlternateStack[64 * 1024];

// The address space in use in bytes, 0 where it cannot be read.
unsigned long long AddressSpaceInUse() {
    const int File = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (File < 0)
        return 0;
    char Text[32];
    const ssize_t Read = read(File, Text, sizeof Text);
    close(File);
    if (Read <= 0)
        return 0;
    return PagesOf({Text, static_cast<std::size_t>(Read)}) * static_cast<unsigned long long>(PageSize);
}

// Adds to a line of Size bytes at most, Used of them taken.
struct LineBuilder {
    char* Line;
    std::size_t Size;
    std::size_t Used;

    void Add(std::string_view Text) {
        for (const char C : Text)
            if (Used < Size)
                Line[Used++] = C;
    }
    void Add(unsigned long long Number) {
        char Digits[24];
        std::size_t Count = 0;
        do
            Digits[Count++] = static_cast<char>('0' + Number % 10);
        while ((Number /= 10) != 0);
        while (Count != 0)
            Add(std::string_view(&Digits[--Count], 1));
    }
};

// Set by the first crash to be printed. The signals are handled on any thread, and a second may come
// from another before the first has been printed: a crashing library often takes another thread down
// with it.
std::atomic<bool> Printing{false};

void OnCrash(int Signal) {
    // Another thread is printing its crash and will end the program: this one waits for it, where the
    // signal's default action would end the program before the line is written.
    if (Printing.exchange(true))
        for (;;)
            pause();
    for (const Crash& Each : Crashes) {
        if (Each.Signal != Signal)
            continue;
        char Line[sizeof Each.Start + 128];
        const std::size_t Size = CrashLine(Line, sizeof Line, Each.Start,
                                           AddressLimit == 0 ? 0 : AddressSpaceInUse(), AddressLimit);
        (void)!write(Out, Line, Size);
    }
    // Every crash signal is blocked while this runs, and each now takes its default action: once this
    // returns, the fault recurs or the signal raised now arrives, and the program ends as that signal
    // ends a program, whichever crash signal is still pending.
    for (const Crash& Each : Crashes)
        signal(Each.Signal, SIG_DFL);
    raise(Signal);
}

} // namespace

unsigned long long PagesOf(std::string_view Statm) {
    unsigned long long Pages = 0;
    for (const char C : Statm) {
        if (C < '0' || C > '9')
            break;
        Pages = Pages * 10 + static_cast<unsigned>(C - '0');
    }
    return Pages;
}

std::size_t CrashLine(char* Line, std::size_t Size, std::string_view Start, unsigned long long InUse,
                      unsigned long long Limit) {
    if (Size == 0)
        return 0;
    LineBuilder Built{Line, Size, 0};
    Built.Add(Start);
    if (Limit != 0 && InUse + ReachedWithin >= Limit) {
        Built.Add(", as memory ran out: its address space was at ");
        Built.Add(InUse / 1024);
        Built.Add(" KiB of its limit of ");
        Built.Add(Limit / 1024);
        Built.Add(" KiB (ulimit -v)");
    }
    // The line ends whatever it holds.
    if (Built.Used == Size)
        --Built.Used;
    Built.Add("\n");
    return Built.Used;
}

void InstallCrashHandlers(std::string_view Name) noexcept {
    Out = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    PageSize = sysconf(_SC_PAGESIZE);
    if (rlimit Limit{}; getrlimit(RLIMIT_AS, &Limit) == 0 && Limit.rlim_cur != RLIM_INFINITY)
        AddressLimit = Limit.rlim_cur;
    const int NameSize = static_cast<int>(Name.size());
    for (Crash& Each : Crashes)
        std::snprintf(Each.Start, sizeof Each.Start, "%.*s: the program crashed on %s", NameSize, Name.data(),
                      Each.Said);
    // Another alternate stack is another's, such as a sanitizer's, and serves as well.
    if (stack_t Current{}; sigaltstack(nullptr, &Current) == 0 && (Current.ss_flags & SS_DISABLE) != 0) {
        stack_t Own{};
        Own.ss_sp = AlternateStack;
        Own.ss_size = sizeof AlternateStack;
        sigaltstack(&Own, nullptr);
    }
    for (const Crash& Each : Crashes) {
        struct sigaction Before {};
        if (sigaction(Each.Signal, nullptr, &Before) != 0 || (Before.sa_flags & SA_SIGINFO) != 0 ||
            Before.sa_handler != SIG_DFL)
            continue;
        struct sigaction Handling {};
        Handling.sa_handler = OnCrash;
        sigemptyset(&Handling.sa_mask);
        for (const Crash& Blocked : Crashes)
            sigaddset(&Handling.sa_mask, Blocked.Signal);
        Handling.sa_flags = SA_ONSTACK;
        sigaction(Each.Signal, &Handling, nullptr);
    }
}
