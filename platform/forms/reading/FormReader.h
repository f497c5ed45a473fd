#pragma once

#include "forms/DefinitionError.h"
#include "forms/Published.h"

#include <string>
#include <string_view>
#include <vector>

class TForm;

// The text of a definition built into the program; throws TDefinitionError when there is none.
std::string ReadResource(std::string_view Path);

// Builds Form from Definition, whose root must be of class ClassName. Each component is created from
// the layer's classes and nested as the definition nests it. Its properties are assigned in its class's
// order, so that their order in the text does not matter. It fills the form's field of the same name and
// binds each event to the form's handler of the name given. Every field in Bindings must be filled.
// Throws TDefinitionError at the first mistake.
void ReadDefinition(TForm& Form, std::string_view ClassName, const std::string& Definition,
                    std::string_view Source, const std::vector<TBinding>& Bindings);
