#include "messages/Crashes.h"

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The handler may run in the middle of malloc or on an overflowed stack: it only reads and writes, with
// lines made before.
struct Crash {
    int Signal;
    const char* Said;
    char Line[256];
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
// The end of the line where the limit was reached, "KiB limit (ulimit -v)".
char LimitTail[64];
// Within this of its limit the process had reached it: what libraries fail to allocate when they crash
// for it is small; the window's image, which is not, is told apart.
constexpr unsigned long long ReachedWithin = 16ULL << 20;
// Room for the handler on a stack that has overflowed.
alignas(16) char AlternateStack[64 * 1024];

// The address space in use in bytes, read as /proc gives it, 0 where it cannot be read.
unsigned long long AddressSpaceInUse() {
    const int File = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (File < 0)
        return 0;
    char Text[32];
    const ssize_t Read = read(File, Text, sizeof Text);
    close(File);
    unsigned long long Pages = 0;
    for (ssize_t At = 0; At < Read && Text[At] >= '0' && Text[At] <= '9'; ++At)
        Pages = Pages * 10 + static_cast<unsigned>(Text[At] - '0');
    return Pages * static_cast<unsigned long long>(PageSize);
}

// Appends Text to Line, which has room for Size bytes and holds Used.
void Append(char* Line, std::size_t Size, std::size_t& Used, const char* Text) {
    for (; *Text != '\0' && Used < Size; ++Text)
        Line[Used++] = *Text;
}

void OnCrash(int Signal) {
    for (const Crash& Each : Crashes) {
        if (Each.Signal != Signal)
            continue;
        char Line[sizeof Each.Line + sizeof LimitTail + 64];
        std::size_t Used = 0;
        Append(Line, sizeof Line, Used, Each.Line);
        const unsigned long long InUse = AddressLimit == 0 ? 0 : AddressSpaceInUse();
        if (AddressLimit != 0 && InUse + ReachedWithin >= AddressLimit) {
            char Digits[24];
            std::size_t Count = 0;
            for (unsigned long long KiB = InUse / 1024; Count == 0 || KiB != 0; KiB /= 10)
                Digits[Count++] = static_cast<char>('0' + KiB % 10);
            char Number[sizeof Digits + 1];
            for (std::size_t At = 0; At < Count; ++At)
                Number[At] = Digits[Count - 1 - At];
            Number[Count] = '\0';
            Append(Line, sizeof Line, Used, ", as memory ran out: its address space was at ");
            Append(Line, sizeof Line, Used, Number);
            Append(Line, sizeof Line, Used, LimitTail);
        }
        Append(Line, sizeof Line, Used, "\n");
        (void)!write(Out, Line, Used);
    }
    // Installed with SA_RESETHAND: the default action, and so the status a shell reports for the signal,
    // follows once this returns, as the fault recurs or the signal raised now arrives.
    raise(Signal);
}

} // namespace

void TellCrashes(std::string_view Name) noexcept {
    Out = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    PageSize = sysconf(_SC_PAGESIZE);
    if (rlimit Limit{}; getrlimit(RLIMIT_AS, &Limit) == 0 && Limit.rlim_cur != RLIM_INFINITY)
        AddressLimit = Limit.rlim_cur;
    const int NameSize = static_cast<int>(Name.size());
    for (Crash& Each : Crashes) {
        std::snprintf(Each.Line, sizeof Each.Line, "%.*s: the program crashed on %s", NameSize, Name.data(),
                      Each.Said);
    }
    std::snprintf(LimitTail, sizeof LimitTail, " KiB of its limit of %llu KiB (ulimit -v)",
                  AddressLimit / 1024);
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
        Handling.sa_flags = SA_ONSTACK | SA_RESETHAND;
        sigaction(Each.Signal, &Handling, nullptr);
    }
}
