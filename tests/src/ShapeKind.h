#pragma once

#include "objects/Cast.h"
#include "uShape.h"

#include <string>
#include <typeinfo>

// A shape's kind as its class's name ("TEllipse", "TRectangle"): the one way the tests tell kinds
// apart, which a failure prints as it is.
inline std::string KindOf(const TShape& Shape) {
    return ClassNameOf(typeid(Shape));
}
