#include "forms/messages/Quoted.h"

#include <cstdio>

namespace {

// The length of the UTF-8 sequence at the start of Text that encodes a printable character, or 0.
std::size_t PrintableSequence(std::string_view Text) {
    const auto Byte = [&](std::size_t At) { return static_cast<unsigned char>(Text[At]); };
    const unsigned char Lead = Byte(0);
    if (Lead >= 0x20 && Lead < 0x7F)
        return 1;
    const std::size_t Length = Lead >= 0xC2 && Lead <= 0xDF   ? 2
                               : Lead >= 0xE0 && Lead <= 0xEF ? 3
                               : Lead >= 0xF0 && Lead <= 0xF4 ? 4
                                                              : 0;
    if (Length == 0 || Text.size() < Length)
        return 0;
    char32_t Code = Lead & (0x7F >> Length);
    for (std::size_t At = 1; At < Length; ++At) {
        if ((Byte(At) & 0xC0) != 0x80)
            return 0;
        Code = Code << 6 | (Byte(At) & 0x3F);
    }
    const char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    // Overlong forms, surrogates, and the C1 controls, which a terminal may read as ESC sequences.
    if (Code < Least[Length] || (Code >= 0xD800 && Code <= 0xDFFF) || Code > 0x10FFFF ||
        (Code >= 0x80 && Code <= 0x9F))
        return 0;
    return Length;
}

} // namespace

std::string_view NextPiece(std::string_view& Text, bool InQuotes, char (&Room)[5]) {
    const std::size_t Length = PrintableSequence(Text);
    const bool Special = InQuotes && (Text.front() == '"' || Text.front() == '\\');
    if (Length != 0 && !Special) {
        const std::string_view Piece = Text.substr(0, Length);
        Text.remove_prefix(Length);
        return Piece;
    }
    const auto Byte = static_cast<unsigned char>(Text.front());
    Text.remove_prefix(1);
    if (Special)
        std::snprintf(Room, sizeof Room, "\\%c", Byte);
    else if (Byte == '\n')
        std::snprintf(Room, sizeof Room, "\\n");
    else if (Byte == '\t')
        std::snprintf(Room, sizeof Room, "\\t");
    else
        std::snprintf(Room, sizeof Room, "\\x%02X", Byte);
    return Room;
}

std::string Quoted(std::string_view Text) {
    std::string Result = "\"";
    char Room[5];
    while (!Text.empty())
        Result += NextPiece(Text, true, Room);
    return Result + "\"";
}
