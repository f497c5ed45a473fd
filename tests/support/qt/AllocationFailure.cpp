/*
 * Replaces the global operator new and delete so that one chosen allocation can be made to fail.
 * The forms of new defined here all go through Allocate, which numbers its calls with a shared
 * atomic counter and throws at the number that FailAt has set. Blocks come from malloc or
 * aligned_alloc, so each delete can give them to free.
 */
#include "AllocationFailure.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> Counted{0};
std::atomic<long> FailingAt{0};

void* Allocate(std::size_t Size, std::size_t Alignment = 0) {
    // The increment gives each call its own number even across threads. The first is 1, so a
    // FailingAt of 0 matches none.
    const long Number = ++Counted;
    if (Number == FailingAt.load())
        throw std::bad_alloc();
    // malloc(0) may return null, which would pass for exhausted memory below, while new must give
    // a real pointer. The rounding further down turns 100 bytes at alignment 64 into (100 + 63) /
    // 64 * 64 = 128.
    Size = Size == 0 ? 1 : Size;
    // aligned_alloc wants a size that is a multiple of the alignment.
    void* Block = Alignment == 0
                      ? std::malloc(Size)
                      : std::aligned_alloc(Alignment, (Size + Alignment - 1) / Alignment * Alignment);
    if (Block != nullptr)
        return Block;
    throw std::bad_alloc();
}

} // namespace

void AllocationFailure::FailAt(long N) {
    // Disarmed before the counter restarts, so that an allocation on another thread cannot meet
    // the old number in between.
    FailingAt = 0;
    Counted = 0;
    FailingAt = N;
}

long AllocationFailure::Count() {
    return Counted.load();
}

void* operator new(std::size_t Size) {
    return Allocate(Size);
}

void* operator new[](std::size_t Size) {
    return Allocate(Size);
}

void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
    // Callers of this form test for null, and an exception leaving a noexcept function would end
    // the program.
    try {
        return Allocate(Size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(Size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Memory resources, such as the pool of small objects, ask for their memory with an alignment.
void* operator new(std::size_t Size, std::align_val_t Alignment) {
    return Allocate(Size, static_cast<std::size_t>(Alignment));
}

void* operator new[](std::size_t Size, std::align_val_t Alignment) {
    return Allocate(Size, static_cast<std::size_t>(Alignment));
}

void operator delete(void* Block, std::align_val_t) noexcept {
    std::free(Block);
}

void operator delete[](void* Block, std::align_val_t) noexcept {
    std::free(Block);
}

void operator delete(void* Block, std::size_t, std::align_val_t) noexcept {
    std::free(Block);
}

void operator delete[](void* Block, std::size_t, std::align_val_t) noexcept {
    std::free(Block);
}

void operator delete(void* Block) noexcept {
    std::free(Block);
}

void operator delete[](void* Block) noexcept {
    std::free(Block);
}

void operator delete(void* Block, std::size_t) noexcept {
    std::free(Block);
}

void operator delete[](void* Block, std::size_t) noexcept {
    std::free(Block);
}
