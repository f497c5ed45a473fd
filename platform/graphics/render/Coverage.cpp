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
    const std::int32_t Width = FClip.Right - FClip.Left;
    const std::int32_t Height = FClip.Bottom - FClip.Top;
    const auto Bands = static_cast<std::size_t>((Height + Block - 1) / Block);
    FBlocksPerBand = Height == 0 ? 0 : static_cast<std::size_t>((Width + Block - 1) / Block);
    FTakenPixels.assign(Bands * FBlocksPerBand, 0);
    FWordsPerBand = (FBlocksPerBand + 63) / 64;
    FKnownTaken.assign(Bands * FWordsPerBand, 0);
    FBands = Bands;
    FAreasPerRow = (FBlocksPerBand + Area - 1) / Area;
    FKnownAreas.assign((Bands + Area - 1) / Area * FAreasPerRow, 0);
    for (std::size_t Band = 0; Band < Bands; ++Band) {
        const std::int32_t Rows = std::min(Block, Height - static_cast<std::int32_t>(Band) * Block);
        for (std::size_t Index = 0; Index < FBlocksPerBand; ++Index) {
            const std::int32_t Columns = std::min(Block, Width - static_cast<std::int32_t>(Index) * Block);
            FTakenPixels[Band * FBlocksPerBand + Index] =
                static_cast<std::uint16_t>(Block * Block - Columns * Rows);
        }
    }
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

std::size_t Coverage::HeldBytes() const {
    std::size_t Bytes = FRows.capacity() * sizeof(std::vector<Run>) +
                        FNextOpen.capacity() * sizeof(std::int32_t) +
                        FTakenPixels.capacity() * sizeof(std::uint16_t) +
                        FKnownTaken.capacity() * sizeof(std::uint64_t) + FKnownAreas.capacity();
    for (const std::vector<Run>& Row : FRows)
        Bytes += Row.capacity() * sizeof(Run);
    return Bytes;
}
