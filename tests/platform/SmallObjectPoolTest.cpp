#include "SmallObjectPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace {

TEST(SmallObjectPool, HandsOutAlignedSeparateBlocksAndReusesFreedOnes) {
    SmallObjectPool Pool;
    for (const std::size_t Size :
         {std::size_t{1}, std::size_t{24}, std::size_t{32}, std::size_t{33}, std::size_t{64}}) {
        std::vector<std::byte*> Blocks;
        for (int Index = 0; Index < 10'000; ++Index) { // several slabs' worth
            auto* Block = static_cast<std::byte*>(Pool.Allocate(Size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(Block) % alignof(std::max_align_t), 0u) << Size;
            std::fill_n(Block, Size, std::byte{0xAB}); // every byte is the caller's
            Blocks.push_back(Block);
        }
        std::vector<std::byte*> Sorted = Blocks;
        std::sort(Sorted.begin(), Sorted.end());
        for (std::size_t Index = 1; Index < Sorted.size(); ++Index)
            ASSERT_GE(static_cast<std::size_t>(Sorted[Index] - Sorted[Index - 1]), Size) << "blocks overlap";

        std::set<std::byte*> Freed;
        for (std::size_t Index = 0; Index < Blocks.size(); Index += 2) {
            Pool.Free(Blocks[Index], Size);
            Freed.insert(Blocks[Index]);
        }
        for (std::size_t Count = 0; Count < Freed.size(); ++Count)
            EXPECT_TRUE(Freed.contains(static_cast<std::byte*>(Pool.Allocate(Size))))
                << "a freed block comes back first";
    }
}

} // namespace
