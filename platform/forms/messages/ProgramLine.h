#pragma once

#include <string_view>

// Prints What on standard error as a line of the program's own: "NAME: WHAT", or WHAT alone for no
// name. What is escaped by the rule of a quoted name, but for quotes and backslashes, so that the line
// stays one line and reaches a terminal as text. Allocates nothing: it also says that memory ran out.
void PrintLine(std::string_view Name, std::string_view What) noexcept;
