#pragma once

#include <stdexcept>

// A mistake in a window definition. The message names the definition, the place in its text (a line
// and column for malformed text; otherwise the path of keys and indices from the root, such as
// /Children/1/Properties/Color), the component, and what is wrong there.
class TDefinitionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
