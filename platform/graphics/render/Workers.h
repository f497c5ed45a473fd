#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Threads of one owner's, to share out the parts of a job that write apart. They are started when first
// asked for and stopped with the owner, never more than the processors the process may use. Where the
// system starts fewer than asked for, or none, the jobs run on the threads there are, down to the
// caller's alone.
class Workers {
public:
    Workers() = default;
    ~Workers();

    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Calls Part(0) up to Part(Count - 1), each once and in any order. They run on the calling thread
    // and on as many of the owner's threads as there are parts beside the caller's, up to one a usable
    // processor beside the caller's. Returns once every part has returned. The first exception that a
    // part throws is thrown here, after the others have finished. It allocates nothing but the threads
    // it starts, and does without those where it cannot.
    template <typename Calling> void Share(std::size_t Count, Calling&& Part) {
        ShareCalls(Count, {[](void* Context, std::size_t Index) { (*static_cast<Calling*>(Context))(Index); },
                           const_cast<void*>(static_cast<const void*>(&Part))});
    }

    // How many threads there are beside the caller's.
    std::size_t Started() const { return FThreads.size(); }

    // The processors the process may run on: those of its affinity mask, fewer where a control group's
    // quota of CPU time allows less. Read once, when first asked.
    std::size_t Processors();

private:
    // A part of the job to call, without the allocation that a function object of its own may need.
    struct Call {
        void (*Invoke)(void* Context, std::size_t Index);
        void* Context;
        void operator()(std::size_t Index) const { Invoke(Context, Index); }
    };

    void ShareCalls(std::size_t Count, Call Part);
    // Starts threads until there are Wanted, as far as the system allows.
    void Grow(std::size_t Wanted);
    void Serve();
    // Takes parts of the job until none is left. Called, and returns, with Hold locked.
    void TakeParts(std::unique_lock<std::mutex>& Hold);

    std::mutex FLock;
    std::condition_variable FWake;
    std::condition_variable FDone;
    std::optional<Call> FPart;
    std::size_t FCount{};
    std::size_t FNext{};
    std::size_t FUnfinished{};
    std::exception_ptr FFailure;
    bool FStop{};
    std::vector<std::thread> FThreads;
    std::size_t FProcessors{};
};

// The processors' worth of CPU time that a control group's quota grants. It is read from cpu.max ("QUOTA
// PERIOD", or "max PERIOD" for none) or, as "QUOTA PERIOD", from the v1 controller's cfs_quota_us and
// cfs_period_us. None where no quota is set or the text says nothing sensible. A fraction of a processor
// rounds up, so a quota grants at least one.
std::optional<std::size_t> ProcessorsOfQuota(std::string_view Quota);

// The least that any control group of the process grants, by ProcessorsOfQuota. That covers its own
// groups and those above them, as /proc/self/cgroup names them under Root ("" for this system's own).
// It reads the unified hierarchy's cpu.max, or the v1 cpu controller's files. None where no group sets
// a quota.
std::optional<std::size_t> ProcessorsOfControlGroups(const std::string& Root);
