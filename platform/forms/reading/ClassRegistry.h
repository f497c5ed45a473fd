#pragma once

#include "controls/published/ClassInfo.h"

#include <string>
#include <string_view>

// The class of the controls that a definition may create, or null for a name it does not know.
const TClassInfo* FindControlClass(std::string_view Name);

// The names of the classes that FindControlClass knows, for messages.
std::string ControlClassNames();
