#pragma once

#include <memory>

// Clears the reference, then frees what it held: the object's destructor never sees itself still
// referenced.
template <typename T> void FreeAndNil(std::unique_ptr<T>& Object) {
    Object.reset();
}
