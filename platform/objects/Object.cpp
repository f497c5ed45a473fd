#include "objects/Object.h"

#include <memory_resource>

namespace {

// AddressSanitizer watches only the blocks that the general heap hands out, so its builds use that heap
// for every object.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool Pooled = false;
#elif defined(__has_feature)
constexpr bool Pooled = !__has_feature(address_sanitizer);
#else
constexpr bool Pooled = true;
#endif

// Objects as small as shapes: the general heap adds a header and rounding to each, which a pool of
// blocks of one size does not.
constexpr std::size_t LargestPooled = 64;

// Used from the UI thread only, as every TObject is made there. Never destroyed: objects may still be
// freed while static destructors run.
std::pmr::memory_resource& SmallObjects() {
    static auto* const Pool = new std::pmr::unsynchronized_pool_resource(
        std::pmr::pool_options{.max_blocks_per_chunk = 0, .largest_required_pool_block = LargestPooled});
    return *Pool;
}

} // namespace

void* TObject::operator new(std::size_t Size) {
    if (Pooled && Size <= LargestPooled)
        return SmallObjects().allocate(Size, alignof(std::max_align_t));
    return ::operator new(Size);
}

void TObject::operator delete(void* Block, std::size_t Size) noexcept {
    if (Pooled && Size <= LargestPooled)
        SmallObjects().deallocate(Block, Size, alignof(std::max_align_t));
    else
        ::operator delete(Block);
}
