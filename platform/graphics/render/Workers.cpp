#include "render/Workers.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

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
        Grow(std::min<std::size_t>(Count, std::max(1U, std::thread::hardware_concurrency())) - 1);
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
