#include "forms/messages/Crashes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr unsigned long long MiB = 1 << 20;

std::string Line(std::string_view Start, unsigned long long InUse, unsigned long long Limit,
                 std::size_t Size = 512) {
    std::string Room(Size, '?');
    Room.resize(CrashLine(Room.data(), Room.size(), Start, InUse, Limit));
    return Room;
}

// The limit is named only where the process came within ReachedWithin of it, at that edge too, with
// both numbers whole, zero and multi-digit alike.
TEST(Crashes, TheLineNamesTheAddressSpaceLimitOnlyWhereTheProcessReachedIt) {
    const std::string Named = ", as memory ran out: its address space was at ";
    const struct {
        const char* What;
        unsigned long long InUse, Limit;
        std::string Wanted;
    } Cases[] = {
        {"no limit", 500 * MiB, 0, "p: crashed\n"},
        {"far below the limit", 100 * MiB, 200 * MiB, "p: crashed\n"},
        {"one byte short of the edge", 200 * MiB - ReachedWithin - 1, 200 * MiB, "p: crashed\n"},
        {"at the edge", 200 * MiB - ReachedWithin, 200 * MiB,
         "p: crashed" + Named + "188416 KiB of its limit of 204800 KiB (ulimit -v)\n"},
        {"at the limit", 1024 * 1000, 1024 * 1000,
         "p: crashed" + Named + "1000 KiB of its limit of 1000 KiB (ulimit -v)\n"},
        {"nothing in use", 0, 1024, "p: crashed" + Named + "0 KiB of its limit of 1 KiB (ulimit -v)\n"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Line("p: crashed", Case.InUse, Case.Limit), Case.Wanted) << Case.What;
}

// A line longer than its room is cut, and still ends with a newline within the room.
TEST(Crashes, ALineTooLongForItsRoomIsCutAndStillEnds) {
    EXPECT_EQ(Line("p: crashed", 1024, 1024, 8), "p: cras\n");
    EXPECT_EQ(Line("p: crashed", 0, 0, 11), "p: crashed\n");
    EXPECT_EQ(Line("p: crashed", 0, 0, 1), "\n");
}

TEST(Crashes, ThePagesInUseAreTheFirstNumberOfStatm) {
    EXPECT_EQ(PagesOf("100 20 3 0 0 9 0\n"), 100u);
    EXPECT_EQ(PagesOf("9087650 1"), 9087650u);
    EXPECT_EQ(PagesOf("0 1"), 0u);
    EXPECT_EQ(PagesOf(""), 0u);
}

} // namespace
