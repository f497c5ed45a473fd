#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads of one owner's, to share out the parts of a job that write apart. They are started when first
// asked for and stopped with the owner; where the system starts fewer than asked for, or none, the jobs
// run on the threads there are, down to the caller's alone.
class Workers {
public:
    Workers() = default;
    ~Workers();

    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Starts threads until there are Wanted beside the caller, as far as the system allows.
    void Grow(std::size_t Wanted);

    // Calls Part(0) up to Part(Count - 1), each once and in any order, the calling thread taking its
    // share, and returns once every one has returned. The first exception that a part throws is thrown
    // here, after the others have finished.
    void Share(std::size_t Count, const std::function<void(std::size_t)>& Part);

private:
    void Serve();
    // Takes parts of the job until none is left. Called, and returns, with Hold locked.
    void TakeParts(std::unique_lock<std::mutex>& Hold);

    std::mutex FLock;
    std::condition_variable FWake;
    std::condition_variable FDone;
    const std::function<void(std::size_t)>* FPart{};
    std::size_t FCount{};
    std::size_t FNext{};
    std::size_t FUnfinished{};
    std::exception_ptr FFailure;
    bool FStop{};
    std::vector<std::thread> FThreads;
};
