#include "graphics/render/Coverage.h"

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
    FCounting = false;
    FHeeding = true;
    FFruitless = 0;
}

void Coverage::StartCounting() {
    FCounting = true;
    const std::int32_t Width = FClip.Right - FClip.Left;
    const std::int32_t Height = FClip.Bottom - FClip.Top;
    FBlockRows = static_cast<std::size_t>((Height + Block - 1) / Block);
    FBlocksPerRow = static_cast<std::size_t>((Width + Block - 1) / Block);
    FWordsPerRow = (FBlocksPerRow + 63) / 64;
    FTilesPerRow = (FBlocksPerRow + Tile - 1) / Tile;
    FKnownTaken.assign(FBlockRows * FWordsPerRow, 0);
    FKnownTiles.assign((FBlockRows + Tile - 1) / Tile * FTilesPerRow, 0);
    // What is not free is taken, the pixels that a block cut short by the clip's edge lacks too.
    FTakenPixels.assign(FBlockRows * FBlocksPerRow, static_cast<std::uint16_t>(Block * Block));
    for (std::int32_t Row = FClip.Top; Row < FClip.Bottom; ++Row) {
        std::uint16_t* Pixels = &FTakenPixels[BlockRowOf(Row) * FBlocksPerRow];
        for (const Run& Free : FRows[Index(Row)])
            for (std::int32_t Column = Free.Left; Column < Free.Right;) {
                const std::size_t At = BlockOf(Column);
                const std::int32_t End =
                    std::min(Free.Right, FClip.Left + static_cast<std::int32_t>(At + 1) * Block);
                Pixels[At] = static_cast<std::uint16_t>(Pixels[At] - (End - Column));
                Column = End;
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
                        FKnownTaken.capacity() * sizeof(std::uint64_t) + FKnownTiles.capacity();
    for (const std::vector<Run>& Row : FRows)
        Bytes += Row.capacity() * sizeof(Run);
    return Bytes;
}
