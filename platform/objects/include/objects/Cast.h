#pragma once

#include "objects/Object.h"

#include <concepts>
#include <stdexcept>
#include <string>
#include <typeinfo>

// An object was taken for a class it is not of.
class TInvalidCast : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The name of a class as its code spells it.
std::string ClassNameOf(const std::type_info& Type);

// Object as a T, the way a handler takes its sender; throws TInvalidCast, naming both classes, when
// Object is no T.
template <std::derived_from<TObject> T> T& As(TObject& Object) {
    if (auto* Typed = dynamic_cast<T*>(&Object))
        return *Typed;
    throw TInvalidCast("invalid class typecast: a " + ClassNameOf(typeid(Object)) + " is not a " +
                       ClassNameOf(typeid(T)));
}
