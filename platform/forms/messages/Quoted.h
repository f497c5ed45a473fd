#pragma once

#include <string>
#include <string_view>

// Text in double quotes, with every quote, backslash and control character in it escaped, C-style,
// and every byte that is not part of printable UTF-8: a name from the environment or a definition,
// shown in a message so that it can neither add a line nor reach a terminal as a control sequence.
std::string Quoted(std::string_view Text);
