#include "graphics/render/Workers.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Every part runs once, one job after another on the same threads, and a job of one part on the caller's
// own. No more threads are started than a job has parts beside the caller's, or than there are
// processors the process may use.
TEST(Workers, EveryPartRunsOnceOnTheThreadsThereAre) {
    for (const std::size_t Parts : {1U, 2U, 4U, 37U}) {
        SCOPED_TRACE(testing::Message() << Parts << " parts");
        Workers Pool;
        const std::size_t Processors = Pool.Processors();
        ASSERT_GE(Processors, 1U);
        ASSERT_LE(Processors, std::max(1U, std::thread::hardware_concurrency()));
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

// A process confined to fewer processors than the machine has, as by taskset, starts threads for those
// alone, and none where it may run on one: the parts then run on the caller's thread.
TEST(Workers, NoMoreThreadsThanTheProcessorsOfTheAffinityMask) {
    cpu_set_t Saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof Saved, &Saved), 0);
    std::vector<int> Allowed;
    for (int Processor = 0; Processor < CPU_SETSIZE; ++Processor)
        if (CPU_ISSET(Processor, &Saved))
            Allowed.push_back(Processor);
    for (const std::size_t Confined : {std::size_t{1}, std::size_t{2}}) {
        if (Allowed.size() < Confined)
            continue;
        SCOPED_TRACE(testing::Message() << Confined << " processors");
        cpu_set_t Mask;
        CPU_ZERO(&Mask);
        for (std::size_t Index = 0; Index < Confined; ++Index)
            CPU_SET(Allowed[Index], &Mask);
        ASSERT_EQ(sched_setaffinity(0, sizeof Mask, &Mask), 0);
        Workers Pool;
        std::set<std::thread::id> Seen;
        std::mutex Lock;
        Pool.Share(8, [&](std::size_t) {
            const std::lock_guard Hold(Lock);
            Seen.insert(std::this_thread::get_id());
        });
        EXPECT_EQ(Pool.Processors(), Confined);
        EXPECT_EQ(Pool.Started(), Confined - 1);
        EXPECT_LE(Seen.size(), Confined);
        ASSERT_EQ(sched_setaffinity(0, sizeof Saved, &Saved), 0);
    }
}

// What a control group's quota grants, whole processors rounded up; no quota, or text that says nothing
// sensible, grants none, so that the affinity mask alone decides.
TEST(Workers, AControlGroupsQuotaGrantsItsProcessorsRoundedUp) {
    const struct {
        const char* Text;
        std::optional<std::size_t> Processors;
    } Cases[] = {
        {"max 100000", std::nullopt},
        {"100000 100000", 1},
        {"1 100000", 1},
        {"9223372036854775807 1", std::size_t{9223372036854775807}},
        {"9223372036854775807 2", std::size_t{4611686018427387904}},
        {"50000 100000", 1},
        {"100001 100000", 2},
        {"150000 100000", 2},
        {"1600000 100000", 16},
        {"-1 100000", std::nullopt},
        {"0 100000", std::nullopt},
        {"100000 0", std::nullopt},
        {"100000", std::nullopt},
        {"", std::nullopt},
        {" 100000 100000", std::nullopt},
        {"100000 100000 7", std::nullopt},
        {"100000 x", std::nullopt},
        {"150000x100000", std::nullopt},
        {"150000\t100000", std::nullopt},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ProcessorsOfQuota(Case.Text), Case.Processors) << '"' << Case.Text << '"';
}

// The quota is read from the groups /proc/self/cgroup names, each and every group above it, in a tree of
// the test's own. The least quota anywhere up the tree counts. Only the cpu controller's or the unified
// hierarchy's files are read.
TEST(Workers, TheLeastQuotaUpTheProcesssControlGroupsCounts) {
    const struct {
        const char* What;
        const char* Groups;
        std::vector<std::pair<const char*, const char*>> Files;
        std::optional<std::size_t> Processors;
    } Cases[] = {
        {"no quota anywhere", "0::/a/b\n", {{"sys/fs/cgroup/a/b/cpu.max", "max 100000"}}, std::nullopt},
        {"the unified group's own", "0::/a/b\n", {{"sys/fs/cgroup/a/b/cpu.max", "250000 100000"}}, 3},
        {"a group above, less than its own",
         "0::/a/b\n",
         {{"sys/fs/cgroup/a/b/cpu.max", "400000 100000"}, {"sys/fs/cgroup/a/cpu.max", "150000 100000"}},
         2},
        {"the root's", "0::/a/b\n", {{"sys/fs/cgroup/cpu.max", "100000 100000"}}, 1},
        {"the older cpu controller's",
         "5:memory:/a\n4:cpu,cpuacct:/a/b\n",
         {{"sys/fs/cgroup/cpu,cpuacct/a/b/cpu.cfs_quota_us", "-1"},
          {"sys/fs/cgroup/cpu,cpuacct/a/b/cpu.cfs_period_us", "100000"},
          {"sys/fs/cgroup/cpu,cpuacct/a/cpu.cfs_quota_us", "300000"},
          {"sys/fs/cgroup/cpu,cpuacct/a/cpu.cfs_period_us", "100000"}},
         3},
        {"another controller's files",
         "5:memory:/a\n4:cpu,cpuacct:/a\n",
         {{"sys/fs/cgroup/memory/a/cpu.cfs_quota_us", "100000"},
          {"sys/fs/cgroup/memory/a/cpu.cfs_period_us", "100000"},
          {"sys/fs/cgroup/memory/a/cpu.max", "100000 100000"}},
         std::nullopt},
        {"a controller only named like cpu",
         "4:cpuset:/a\n",
         {{"sys/fs/cgroup/cpuset/a/cpu.cfs_quota_us", "100000"},
          {"sys/fs/cgroup/cpuset/a/cpu.cfs_period_us", "100000"}},
         std::nullopt},
        {"no groups at all", nullptr, {}, std::nullopt},
    };
    for (const auto& Case : Cases) {
        char Template[] = "/tmp/pellandor-groups.XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        const std::filesystem::path Root = Template;
        if (Case.Groups != nullptr) {
            std::filesystem::create_directories(Root / "proc/self");
            std::ofstream(Root / "proc/self/cgroup") << Case.Groups;
        }
        for (const auto& [Path, Text] : Case.Files) {
            std::filesystem::create_directories((Root / Path).parent_path());
            std::ofstream(Root / Path) << Text << "\n";
        }
        EXPECT_EQ(ProcessorsOfControlGroups(Root.string()), Case.Processors) << Case.What;
        std::filesystem::remove_all(Root);
    }
}

// A part that fails does not stop the others: the job ends once all have run, then the failure is the
// caller's, and the threads still take the next job.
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

// A control group of the system's own with a CPU quota, made for the test; none where the system has no
// cpu controller to make one in, or the test may not.
class QuotaGroup {
public:
    // A quota of Tenths tenths of a processor, in the older cpu controller or the unified hierarchy.
    explicit QuotaGroup(int Tenths) {
        const std::string Name = "pellandor-quota-" + std::to_string(getpid());
        if (std::filesystem::exists("/sys/fs/cgroup/cpu/cpu.cfs_quota_us")) {
            FPath = "/sys/fs/cgroup/cpu/" + Name;
            if (mkdir(FPath.c_str(), 0755) != 0 ||
                !(std::ofstream(FPath + "/cpu.cfs_period_us") << "100000") ||
                !(std::ofstream(FPath + "/cpu.cfs_quota_us") << Tenths * 10'000))
                Remove();
        } else if (std::ifstream Controllers("/sys/fs/cgroup/cgroup.subtree_control");
                   Controllers && std::string(std::istreambuf_iterator<char>(Controllers), {}).find("cpu") !=
                                      std::string::npos) {
            FPath = "/sys/fs/cgroup/" + Name;
            if (mkdir(FPath.c_str(), 0755) != 0 ||
                !(std::ofstream(FPath + "/cpu.max") << Tenths * 10'000 << " 100000"))
                Remove();
        }
    }
    ~QuotaGroup() { Remove(); }
    QuotaGroup(const QuotaGroup&) = delete;
    QuotaGroup& operator=(const QuotaGroup&) = delete;

    bool Made() const { return !FPath.empty(); }
    // Moves the calling process into the group.
    bool Join() const {
        return static_cast<bool>(std::ofstream(FPath + "/cgroup.procs") << getpid() << std::flush);
    }

private:
    void Remove() {
        if (!FPath.empty())
            rmdir(FPath.c_str());
        FPath.clear();
    }
    std::string FPath;
};

// What the system itself gives: an affinity mask and a control group's quota at once, each the smaller
// in turn, in a child process that the test moves into a group of its own. The lesser of the two counts,
// the quota rounded up.
TEST(Workers, TheAffinityMaskAndAQuotaTogetherGiveTheLesserOfThem) {
    cpu_set_t Allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof Allowed, &Allowed), 0);
    if (CPU_COUNT(&Allowed) < 4)
        GTEST_SKIP() << "the test needs 4 processors to confine to";
    const struct {
        int Mask;
        int QuotaTenths;
        int Processors;
    } Cases[] = {{2, 40, 2}, {4, 20, 2}, {3, 15, 2}, {1, 30, 1}, {4, 35, 4}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message()
                     << Case.Mask << " processors in the mask, a quota of " << Case.QuotaTenths / 10.0);
        const QuotaGroup Group(Case.QuotaTenths);
        if (!Group.Made())
            GTEST_SKIP() << "no control group with a CPU quota can be made here (root and a cpu controller)";
        const pid_t Child = fork();
        if (Child == 0) {
            cpu_set_t Mask;
            CPU_ZERO(&Mask);
            for (int Processor = 0, Set = 0; Processor < CPU_SETSIZE && Set < Case.Mask; ++Processor)
                if (CPU_ISSET(Processor, &Allowed)) {
                    CPU_SET(Processor, &Mask);
                    ++Set;
                }
            if (!Group.Join() || sched_setaffinity(0, sizeof Mask, &Mask) != 0)
                _exit(100);
            Workers Pool;
            _exit(static_cast<int>(Pool.Processors()));
        }
        int Status = 0;
        ASSERT_EQ(waitpid(Child, &Status, 0), Child);
        ASSERT_TRUE(WIFEXITED(Status));
        ASSERT_NE(WEXITSTATUS(Status), 100) << "the child could not join the group or take the mask";
        EXPECT_EQ(WEXITSTATUS(Status), Case.Processors);
    }
}

} // namespace
