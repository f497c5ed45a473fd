#pragma once

#include <cstddef>

// The root of every object the program allocates and frees: objects are used through references and
// pointers, never copied, and a delete through this class reaches the most derived destructor.
//
// Small objects (a shape, for one) come from a pool without per-block overhead, since a drawing can
// hold a great many of them.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    static void* operator new(std::size_t Size);
    static void operator delete(void* Block, std::size_t Size) noexcept;
};
