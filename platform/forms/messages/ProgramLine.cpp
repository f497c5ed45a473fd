/*
 * Gathers a name and an escaped text in a buffer on the stack and hands it to standard error,
 * taking the text from NextPiece one piece at a time.
 */
#include "forms/messages/ProgramLine.h"

#include "forms/messages/Quoted.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

void PrintLine(std::string_view Name, std::string_view What) noexcept {
    // Written in one piece where it fits, so that a line from another thread cannot come in between.
    char Line[1024] = {};
    std::size_t Used = 0;
    const auto Add = [&](const char* Text, std::size_t Size) {
        // Up to 1024 bytes, the newline included, go out in one write; past that the buffer is
        // emptied first, so the order is kept.
        if (Used + Size > sizeof Line) {
            std::fwrite(Line, 1, Used, stderr);
            Used = 0;
        }
        // Only Name can be this long, as a piece has at most four bytes.
        if (Size > sizeof Line) {
            std::fwrite(Text, 1, Size, stderr);
            return;
        }
        std::memcpy(Line + Used, Text, Size);
        Used += Size;
    };
    Add(Name.data(), Name.size());
    if (!Name.empty())
        Add(": ", 2);
    char Room[5];
    while (!What.empty()) {
        const std::string_view Piece = NextPiece(What, false, Room);
        Add(Piece.data(), Piece.size());
    }
    Add("\n", 1);
    std::fwrite(Line, 1, Used, stderr);
}
