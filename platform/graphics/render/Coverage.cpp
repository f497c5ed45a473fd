#include "render/Coverage.h"

void Coverage::Reset(const TRect& Clip) {
    FClip = Clip;
    if (FClip.Right <= FClip.Left || FClip.Bottom <= FClip.Top)
        FClip.Bottom = FClip.Top;
    const auto Rows = static_cast<std::size_t>(FClip.Bottom - FClip.Top);
    // Rows beyond this clip keep their storage for a later, larger one.
    if (FRows.size() < Rows)
        FRows.resize(Rows);
    for (std::size_t Row = 0; Row < Rows; ++Row)
        FRows[Row].assign(1, Run{FClip.Left, FClip.Right});
    FNextOpen.resize(Rows + 1);
    for (std::size_t Row = 0; Row <= Rows; ++Row)
        FNextOpen[Row] = static_cast<std::int32_t>(Row);
    FFullRows = 0;
}

std::int32_t Coverage::NextOpenRow(std::int32_t Row) {
    if (Row >= FClip.Bottom)
        return FClip.Bottom;
    auto At = static_cast<std::int32_t>(Index(std::max(Row, FClip.Top)));
    std::int32_t Open = At;
    while (FNextOpen[static_cast<std::size_t>(Open)] != Open)
        Open = FNextOpen[static_cast<std::size_t>(Open)];
    while (FNextOpen[static_cast<std::size_t>(At)] != Open) {
        const std::int32_t Next = FNextOpen[static_cast<std::size_t>(At)];
        FNextOpen[static_cast<std::size_t>(At)] = Open;
        At = Next;
    }
    return FClip.Top + Open;
}

void Coverage::Close(std::int32_t Row) {
    FNextOpen[Index(Row)] = static_cast<std::int32_t>(Index(Row) + 1);
    ++FFullRows;
}
