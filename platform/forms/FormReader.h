#pragma once

#include "Published.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TForm;

// A mistake in a window definition. The message names the definition, the place in its text (a line
// and column for malformed text; otherwise the path of keys and indices from the root, such as
// /Children/1/Properties/Color), the component, and what is wrong there.
class TDefinitionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of a definition built into the program; throws TDefinitionError when there is none.
std::string ReadResource(std::string_view Path);

// Builds Form from Definition, whose root must be of class ClassName: creates each component from the
// layer's classes, nests it as the definition does, assigns its properties (in the class's order, so
// that their order in the text does not matter), fills the form's field of the same name, and binds
// each event to the form's handler of the name given. Every field in Bindings must be filled. Throws
// TDefinitionError at the first mistake.
void ReadDefinition(TForm& Form, std::string_view ClassName, const std::string& Definition,
                    std::string_view Source, const std::vector<TBinding>& Bindings);
