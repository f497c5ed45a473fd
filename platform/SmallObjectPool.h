#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

// Blocks of a few fixed sizes carved out of large slabs, with no header per block: a 32-byte object
// costs 32 bytes, where the general heap would take 48. Freed blocks are kept for reuse, never given
// back. Used from the UI thread only, as every TObject is made there.
class SmallObjectPool {
public:
    static constexpr std::size_t Granule = 16;
    static constexpr std::size_t Largest = 64;

    // Size at most Largest.
    void* Allocate(std::size_t Size);
    void Free(void* Block, std::size_t Size) noexcept;

    static SmallObjectPool& Instance();

private:
    static constexpr std::size_t SlabBytes = 64 * 1024;

    struct FreeBlock {
        FreeBlock* Next;
    };
    struct SizeClass {
        FreeBlock* Free{};
        std::byte* Next{};
        std::byte* End{};
    };

    std::array<SizeClass, Largest / Granule> FClasses{};
    std::vector<std::unique_ptr<std::byte[]>> FSlabs;
};
