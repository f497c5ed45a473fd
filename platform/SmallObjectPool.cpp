#include "SmallObjectPool.h"

namespace {

std::size_t ClassOf(std::size_t Size) {
    return (Size + SmallObjectPool::Granule - 1) / SmallObjectPool::Granule - 1;
}

} // namespace

SmallObjectPool& SmallObjectPool::Instance() {
    // Never destroyed: objects may still be freed while static destructors run.
    static SmallObjectPool* const Pool = new SmallObjectPool;
    return *Pool;
}

void* SmallObjectPool::Allocate(std::size_t Size) {
    SizeClass& Class = FClasses[ClassOf(Size)];
    if (Class.Free != nullptr) {
        FreeBlock* Block = Class.Free;
        Class.Free = Block->Next;
        return Block;
    }
    const std::size_t BlockBytes = (ClassOf(Size) + 1) * Granule;
    if (Class.Next == nullptr || Class.End - Class.Next < static_cast<std::ptrdiff_t>(BlockBytes)) {
        FSlabs.push_back(std::make_unique_for_overwrite<std::byte[]>(SlabBytes));
        Class.Next = FSlabs.back().get();
        Class.End = Class.Next + SlabBytes;
    }
    void* Block = Class.Next;
    Class.Next += BlockBytes;
    return Block;
}

void SmallObjectPool::Free(void* Block, std::size_t Size) noexcept {
    SizeClass& Class = FClasses[ClassOf(Size)];
    Class.Free = new (Block) FreeBlock{Class.Free};
}
