#pragma once

#include "objects/Object.h"

#include <concepts>
#include <memory>
#include <vector>

// Throws the std::out_of_range of an index outside a list of Count items; apart, so that a list's
// every look-up costs no more than a test.
[[noreturn]] void ListIndexError(int Index, int Count);

// An ordered list that owns the objects it holds: each is freed with the list. Appending never loses an
// object: if the list cannot grow, the object is freed and the error passes on.
template <std::derived_from<TObject> T> class TObjectList final : public TObject {
public:
    // Appends Object after every earlier one and returns its index.
    int Add(std::unique_ptr<T> Object) {
        FItems.push_back(std::move(Object));
        return Count() - 1;
    }

    int Count() const { return static_cast<int>(FItems.size()); }

    // Throws std::out_of_range for an index outside 0 .. Count() - 1.
    T& Items(int Index) const {
        if (Index < 0 || Index >= Count())
            ListIndexError(Index, Count());
        return *FItems[static_cast<std::size_t>(Index)];
    }

private:
    std::vector<std::unique_ptr<T>> FItems;
};
