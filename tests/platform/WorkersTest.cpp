#include "render/Workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Every part runs once, one job after another on the same threads, and a job of one part on the
// caller's own: no more threads are started than a job has parts beside the caller's, or than there are
// processors.
TEST(Workers, EveryPartRunsOnceOnTheThreadsThereAre) {
    const std::size_t Processors = std::max(1U, std::thread::hardware_concurrency());
    for (const std::size_t Parts : {1U, 2U, 4U, 37U}) {
        SCOPED_TRACE(testing::Message() << Parts << " parts");
        Workers Pool;
        for (int Job = 0; Job < 20; ++Job) {
            std::vector<std::atomic<int>> Runs(Parts);
            std::mutex Lock;
            std::set<std::thread::id> Seen;
            Pool.Share(Runs.size(), [&](std::size_t Index) {
                ++Runs[Index];
                const std::lock_guard Hold(Lock);
                Seen.insert(std::this_thread::get_id());
            });
            for (std::size_t Index = 0; Index < Runs.size(); ++Index)
                ASSERT_EQ(Runs[Index], 1) << "part " << Index << " of job " << Job;
            EXPECT_LE(Seen.size(), Pool.Started() + 1);
            if (Parts == 1) {
                EXPECT_EQ(Seen, std::set{std::this_thread::get_id()});
            }
        }
        EXPECT_LE(Pool.Started(), std::min(Parts, Processors) - 1);
    }
}

// A part that fails does not stop the others: the job ends once all have run, then the failure is the
// caller's, and the threads take the next job as before.
TEST(Workers, APartsFailureReachesTheCallerAfterEveryPartHasRun) {
    Workers Pool;
    std::vector<std::atomic<int>> Runs(16);
    EXPECT_THROW(Pool.Share(Runs.size(),
                            [&](std::size_t Index) {
                                ++Runs[Index];
                                if (Index % 5 == 2)
                                    throw std::bad_alloc();
                            }),
                 std::bad_alloc);
    for (std::size_t Index = 0; Index < Runs.size(); ++Index)
        EXPECT_EQ(Runs[Index], 1) << "part " << Index;
    std::atomic<int> Next{0};
    Pool.Share(8, [&](std::size_t) { ++Next; });
    EXPECT_EQ(Next, 8);
}

} // namespace
