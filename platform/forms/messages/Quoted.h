#pragma once

#include <string>
#include <string_view>

// Text in double quotes, with every quote, backslash and control character in it escaped, C-style, and
// every byte that is not part of printable UTF-8. It is for a name from the environment or a definition,
// shown in a message: so quoted, it can neither add a line nor reach a terminal as a control sequence.
std::string Quoted(std::string_view Text);

// The first piece of Text as every line of the program writes it, taken off Text: a printable character
// as it is, any other byte escaped as Quoted escapes it; in quotes, the quote and the backslash too.
// Allocates nothing, so that it can say that memory ran out: an escape is made in Room.
std::string_view NextPiece(std::string_view& Text, bool InQuotes, char (&Room)[5]);
