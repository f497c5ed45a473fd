#pragma once

#include "forms/Published.h"
#include "forms/reading/DefinitionParser.h"

#include <string_view>
#include <vector>

class TForm;

// Makes Form what Root describes; Root must be of class ClassName. Each other component is created from
// the layer's classes and nested as the tree nests it. It has its properties assigned in its class's
// order, fills the form's field of its name, and binds each event to the form's handler of the name
// given. Every field in Bindings must be filled. Throws TDefinitionError, naming Source and the place,
// at the first mistake.
void BindDefinition(TForm& Form, const TComponentDefinition& Root, std::string_view ClassName,
                    std::string_view Source, const std::vector<TBinding>& Bindings);
