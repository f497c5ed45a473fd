#include "graphics/render/Workers.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <new>
#include <string>
#include <system_error>
#include <utility>

namespace {

std::string FirstLineOf(const std::string& Path) {
    std::ifstream File(Path);
    std::string Line;
    std::getline(File, Line);
    return Line;
}

std::size_t UsableProcessors() {
    std::size_t Count = std::max(1U, std::thread::hardware_concurrency());
    // A mask of more processors than cpu_set_t holds is refused; then every processor counts.
    if (cpu_set_t Mask; sched_getaffinity(0, sizeof Mask, &Mask) == 0)
        Count = static_cast<std::size_t>(CPU_COUNT(&Mask));
    if (const std::optional<std::size_t> Quota = ProcessorsOfControlGroups(""))
        Count = std::min(Count, *Quota);
    return std::max<std::size_t>(Count, 1);
}

} // namespace

std::optional<std::size_t> ProcessorsOfQuota(std::string_view Quota) {
    const auto Number = [&](std::int64_t& Value) {
        const auto [End, Error] = std::from_chars(Quota.data(), Quota.data() + Quota.size(), Value);
        Quota.remove_prefix(static_cast<std::size_t>(End - Quota.data()));
        return Error == std::errc{};
    };
    std::int64_t Time = 0;
    std::int64_t Period = 0;
    if (!Number(Time) || Quota.empty() || Quota.front() != ' ')
        return std::nullopt;
    Quota.remove_prefix(1);
    // The older files give -1 for no quota; cpu.max says "max", which is no number.
    if (!Number(Period) || !Quota.empty() || Time <= 0 || Period <= 0)
        return std::nullopt;
    // Rounded up without adding, which could overflow for a quota near the largest number.
    return static_cast<std::size_t>(Time / Period + (Time % Period != 0 ? 1 : 0));
}

// A container's limit is often set on a group above the one the process is in, or is the only one its
// view of the tree shows: every group up to the root counts.
std::optional<std::size_t> ProcessorsOfControlGroups(const std::string& Root) {
    std::optional<std::size_t> Least;
    std::ifstream Groups(Root + "/proc/self/cgroup");
    for (std::string Line; std::getline(Groups, Line);) {
        // "ID:CONTROLLERS:PATH"; the unified hierarchy names no controllers.
        const std::size_t First = Line.find(':');
        const std::size_t Second = First == std::string::npos ? First : Line.find(':', First + 1);
        if (Second == std::string::npos)
            continue;
        const std::string Controllers = Line.substr(First + 1, Second - First - 1);
        const bool Unified = Controllers.empty();
        if (!Unified && ("," + Controllers + ",").find(",cpu,") == std::string::npos)
            continue;
        for (std::string Path = Line.substr(Second + 1);;) {
            const std::string Group = Root + "/sys/fs/cgroup/" + (Unified ? "" : Controllers + "/") + Path;
            const std::optional<std::size_t> Quota =
                ProcessorsOfQuota(Unified ? FirstLineOf(Group + "/cpu.max")
                                          : FirstLineOf(Group + "/cpu.cfs_quota_us") + " " +
                                                FirstLineOf(Group + "/cpu.cfs_period_us"));
            if (Quota && (!Least || *Quota < *Least))
                Least = Quota;
            const std::size_t Parent = Path.find_last_of('/');
            if (Path.empty() || Path == "/" || Parent == std::string::npos)
                break;
            Path.erase(std::max<std::size_t>(Parent, 1));
        }
    }
    return Least;
}

std::size_t Workers::Processors() {
    if (FProcessors == 0)
        FProcessors = UsableProcessors();
    return FProcessors;
}

Workers::~Workers() {
    {
        const std::lock_guard Hold(FLock);
        FStop = true;
    }
    FWake.notify_all();
    for (std::thread& Thread : FThreads)
        Thread.join();
}

// A limit on processes or on memory may refuse a thread; what has started serves, and the next job asks
// again.
void Workers::Grow(std::size_t Wanted) {
    try {
        FThreads.reserve(Wanted);
        while (FThreads.size() < Wanted)
            FThreads.emplace_back([this] { Serve(); });
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
}

void Workers::ShareCalls(std::size_t Count, Call Part) {
    if (Count > 1)
        Grow(std::min(Count, Processors()) - 1);
    std::unique_lock Hold(FLock);
    FPart = Part;
    FCount = Count;
    FNext = 0;
    FUnfinished = Count;
    FFailure = nullptr;
    FWake.notify_all();
    TakeParts(Hold);
    FDone.wait(Hold, [this] { return FUnfinished == 0; });
    FPart.reset();
    if (FFailure)
        std::rethrow_exception(std::exchange(FFailure, nullptr));
}

void Workers::Serve() {
    std::unique_lock Hold(FLock);
    for (;;) {
        FWake.wait(Hold, [this] { return FStop || (FPart && FNext < FCount); });
        if (FStop)
            return;
        TakeParts(Hold);
    }
}

void Workers::TakeParts(std::unique_lock<std::mutex>& Hold) {
    while (FPart && FNext < FCount) {
        const Call Part = *FPart;
        const std::size_t Index = FNext++;
        Hold.unlock();
        std::exception_ptr Failed;
        try {
            Part(Index);
        } catch (...) {
            Failed = std::current_exception();
        }
        Hold.lock();
        if (Failed && !FFailure)
            FFailure = Failed;
        if (--FUnfinished == 0)
            FDone.notify_all();
    }
}
