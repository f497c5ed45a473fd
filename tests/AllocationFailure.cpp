#include "AllocationFailure.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> Counted{0};
std::atomic<long> FailingAt{0};

void* Allocate(std::size_t Size) {
    const long Number = ++Counted;
    if (Number == FailingAt.load())
        throw std::bad_alloc();
    if (void* Block = std::malloc(Size == 0 ? 1 : Size))
        return Block;
    throw std::bad_alloc();
}

} // namespace

void AllocationFailure::FailAt(long N) {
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
