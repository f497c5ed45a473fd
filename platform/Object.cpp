#include "Object.h"

#include "SmallObjectPool.h"

#include <new>

// AddressSanitizer watches only the blocks that the general heap hands out, so its builds use that heap
// for every object.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool Pooled = false;
#elif defined(__has_feature)
constexpr bool Pooled = !__has_feature(address_sanitizer);
#else
constexpr bool Pooled = true;
#endif

void* TObject::operator new(std::size_t Size) {
    if (Pooled && Size <= SmallObjectPool::Largest)
        return SmallObjectPool::Instance().Allocate(Size);
    return ::operator new(Size);
}

void TObject::operator delete(void* Block, std::size_t Size) noexcept {
    if (Pooled && Size <= SmallObjectPool::Largest)
        SmallObjectPool::Instance().Free(Block, Size);
    else
        ::operator delete(Block);
}
