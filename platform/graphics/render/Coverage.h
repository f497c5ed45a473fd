#pragma once

#include "graphics/Rect.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

// Which pixels of a clip rectangle are still free while figures are laid down newest first. Each figure
// takes only what no newer figure has taken, so that every pixel is written once. It is kept per row as
// the sorted runs of free columns. Coarsely, it keeps which blocks of Block × Block pixels are wholly
// taken. A figure under newer ones is then passed over a block row (Block rows of the clip) at a time.
// It also keeps tiles of Tile × Tile blocks, so that a figure wholly hidden is passed over at once.
class Coverage {
public:
    // Every pixel of Clip is free again.
    void Reset(const TRect& Clip);

    // The bytes its storage holds.
    std::size_t HeldBytes() const;

    // Whether it counts the taken pixels of blocks yet: until then no block row or figure is known hidden.
    bool Counting() const { return FCounting; }

    // Whether the looks in vain that follow count towards counting the blocks, as they do after Reset:
    // looks at a figure of a few rows do not, as passing over its block rows would save nothing.
    void HeedLooks(bool Heed) { FHeeding = Heed; }

    // No pixel is free.
    bool Complete() const { return FFullRows == FClip.Bottom - FClip.Top; }

    // The first row at or below Row that has a free pixel, or the clip's bottom when none has.
    std::int32_t NextOpenRow(std::int32_t Row);

    // The row past the block row that Row, a row of the clip, lies in, or the clip's bottom.
    std::int32_t BlockRowEnd(std::int32_t Row) const {
        return std::min(FClip.Bottom, FClip.Top + static_cast<std::int32_t>((BlockRowOf(Row) + 1) * Block));
    }

    // The blocks that the clip's columns Left up to but not including Right (Left < Right, both within
    // the clip) reach, on every block row.
    struct Blocks {
        std::size_t First;
        std::size_t Last;
    };
    Blocks BlocksOf(std::int32_t Left, std::int32_t Right) const {
        return {BlockOf(Left), BlockOf(Right - 1)};
    }

    // Whether every one of Columns in the block row that Row lies in is wholly taken: then no pixel of
    // them is free on any row of it.
    bool BlockRowTaken(std::int32_t Row, const Blocks& Columns) {
        if (!FCounting)
            return false;
        const std::size_t BlockRow = BlockRowOf(Row);
        const std::uint16_t* Pixels = &FTakenPixels[BlockRow * FBlocksPerRow];
        std::uint64_t* Known = &FKnownTaken[BlockRow * FWordsPerRow];
        for (std::size_t Word = Columns.First / 64; Word <= Columns.Last / 64; ++Word) {
            const std::size_t From = Word == Columns.First / 64 ? Columns.First % 64 : 0;
            const std::size_t To = Word == Columns.Last / 64 ? Columns.Last % 64 : 63;
            // Only the blocks not yet known to be taken are counted again; once taken, a block stays so.
            for (std::uint64_t Unknown =
                     (~std::uint64_t{0} >> (63 - To)) & (~std::uint64_t{0} << From) & ~Known[Word];
                 Unknown != 0; Unknown &= Unknown - 1) {
                const int Bit = std::countr_zero(Unknown);
                if (Pixels[Word * 64 + static_cast<std::size_t>(Bit)] != Block * Block)
                    return false;
                Known[Word] |= std::uint64_t{1} << Bit;
            }
        }
        return true;
    }

    // Whether some column from Left up to but not including Right is free on Row, a row of the clip. A
    // look in vain here or in Take counts towards counting the blocks.
    bool Open(std::int32_t Row, std::int64_t Left, std::int64_t Right) {
        if (Left >= Right)
            return false;
        const std::vector<Run>& Free = FRows[Index(Row)];
        const auto Found = FirstEndingAfter(Free, Left);
        const bool Some = Found != Free.end() && Found->Left < Right;
        if (!Some)
            Fruitless();
        return Some;
    }

    // Takes the columns from Left up to but not including Right on Row, a row of the clip, and calls
    // Taken(From, To) for each run of them that was free, left to right.
    template <typename Handler>
    void Take(std::int32_t Row, std::int64_t Left, std::int64_t Right, Handler&& Taken) {
        if (Left >= Right)
            return;
        std::vector<Run>& Free = FRows[Index(Row)];
        auto First = FirstEndingAfter(Free, Left);
        auto Last = First;
        if (First == Free.end() || First->Left >= Right)
            Fruitless();
        for (; Last != Free.end() && Last->Left < Right; ++Last) {
            const auto From = static_cast<std::int32_t>(std::max<std::int64_t>(Last->Left, Left));
            const auto To = static_cast<std::int32_t>(std::min<std::int64_t>(Last->Right, Right));
            if (FCounting)
                Count(Row, From, To);
            Taken(From, To);
        }
        if (First == Last)
            return;
        // What stays free of the runs that were touched: a part left of Left and a part right of Right.
        const Run Before{First->Left, static_cast<std::int32_t>(std::max<std::int64_t>(Left, First->Left))};
        const Run After{static_cast<std::int32_t>(std::min<std::int64_t>(Right, (Last - 1)->Right)),
                        (Last - 1)->Right};
        const bool KeepBefore = Before.Left < Before.Right;
        const bool KeepAfter = After.Left < After.Right;
        if (KeepBefore && KeepAfter && First + 1 == Last) {
            // A take from the middle of one run splits it.
            *First = Before;
            Free.insert(First + 1, After);
            return;
        }
        if (KeepBefore)
            *First++ = Before;
        if (KeepAfter)
            *--Last = After;
        Free.erase(First, Last);
        if (Free.empty())
            Close(Row);
    }

    // Whether every pixel of Box, a rectangle within the clip, is taken, as far as the blocks of Block ×
    // Block pixels tell. A figure lying under newer ones is passed over at the cost of a few looks at the
    // tiles that it reaches, once those are known to be taken.
    bool Hidden(const TRect& Box) {
        if (!FCounting)
            return false;
        const Blocks Columns = BlocksOf(Box.Left, Box.Right);
        const std::size_t LastBlockRow = BlockRowOf(Box.Bottom - 1);
        for (std::size_t Row = BlockRowOf(Box.Top) / Tile; Row <= LastBlockRow / Tile; ++Row)
            for (std::size_t Column = Columns.First / Tile; Column <= Columns.Last / Tile; ++Column)
                if (!TileTaken(Row, Column))
                    return false;
        return true;
    }

    // The side of a block, in pixels: small enough that the blocks round a figure are taken soon after
    // it, large enough that passing over a block row saves many rows.
    static constexpr std::int32_t Block = 16;
    // The side of a tile, in blocks.
    static constexpr std::size_t Tile = 8;

private:
    // Free columns from Left up to but not including Right.
    struct Run {
        std::int32_t Left;
        std::int32_t Right;
    };

    std::size_t Index(std::int32_t Row) const { return static_cast<std::size_t>(Row - FClip.Top); }

    static std::vector<Run>::iterator FirstEndingAfter(std::vector<Run>& Free, std::int64_t Column) {
        return std::upper_bound(Free.begin(), Free.end(), Column,
                                [](std::int64_t C, const Run& R) { return C < R.Right; });
    }
    static std::vector<Run>::const_iterator FirstEndingAfter(const std::vector<Run>& Free,
                                                             std::int64_t Column) {
        return std::upper_bound(Free.begin(), Free.end(), Column,
                                [](std::int64_t C, const Run& R) { return C < R.Right; });
    }

    void Close(std::int32_t Row);

    // Rows and columns lie within the clip, so the divisions are of whole numbers: shifts.
    std::size_t BlockRowOf(std::int32_t Row) const {
        return static_cast<std::uint32_t>(Row - FClip.Top) / std::uint32_t{Block};
    }
    std::size_t BlockOf(std::int32_t Column) const {
        return static_cast<std::uint32_t>(Column - FClip.Left) / std::uint32_t{Block};
    }
    // Whether every block of the tile at Row and Column, in tiles, is taken. Its block rows are looked
    // at from the top, and those found taken are not looked at again: a look at a tile not yet taken
    // costs one block row.
    bool TileTaken(std::size_t Row, std::size_t Column) {
        std::uint8_t& Known = FKnownTiles[Row * FTilesPerRow + Column];
        const std::size_t Rows = std::min(Tile, FBlockRows - Row * Tile);
        if (Known == Rows)
            return true;
        const Blocks Columns{Column * Tile, std::min((Column + 1) * Tile, FBlocksPerRow) - 1};
        for (; Known < Rows; ++Known)
            if (!BlockRowTaken(FClip.Top + static_cast<std::int32_t>((Row * Tile + Known) * Block), Columns))
                return false;
        return true;
    }

    // The blocks are counted only once figures start to lie under newer ones: until a clip's worth of
    // rows have been looked at in vain, counting would cost more than it saves.
    void Fruitless() {
        if (!FCounting && FHeeding && ++FFruitless > FClip.Bottom - FClip.Top)
            StartCounting();
    }
    void StartCounting();

    // Counts columns From up to but not including To of Row as taken, block by block.
    void Count(std::int32_t Row, std::int32_t From, std::int32_t To) {
        std::uint16_t* Pixels = &FTakenPixels[BlockRowOf(Row) * FBlocksPerRow];
        const std::size_t First = BlockOf(From);
        const std::size_t Last = BlockOf(To - 1);
        const auto Add = [&](std::size_t Index, std::int32_t Columns) {
            Pixels[Index] = static_cast<std::uint16_t>(Pixels[Index] + Columns);
        };
        if (First == Last) {
            Add(First, To - From);
            return;
        }
        Add(First, FClip.Left + static_cast<std::int32_t>(First + 1) * Block - From);
        // The blocks between gain a whole row each.
        for (std::size_t Index = First + 1; Index < Last; ++Index)
            Add(Index, Block);
        Add(Last, To - (FClip.Left + static_cast<std::int32_t>(Last) * Block));
    }

    TRect FClip;
    std::vector<std::vector<Run>> FRows;
    // For each row, a row at or below it that may be open, and the bottom one past the last: full rows
    // point past themselves, and each search shortens the path it walked.
    std::vector<std::int32_t> FNextOpen;
    std::int32_t FFullRows{};
    bool FCounting{};
    bool FHeeding{true};
    std::int32_t FFruitless{};
    // Once counting, per block, block row by block row: how many of its pixels are taken, Block × Block
    // once all are. A block cut short by the clip's right or bottom edge counts the pixels it lacks as
    // taken.
    std::size_t FBlocksPerRow{};
    std::vector<std::uint16_t> FTakenPixels;
    // A bit a block, FWordsPerRow words a block row, set once a look at its count has found it taken.
    std::size_t FWordsPerRow{};
    std::vector<std::uint64_t> FKnownTaken;
    // Per tile, FTilesPerRow a row of them, how many of its block rows, from the top,
    // are known to be taken.
    std::size_t FBlockRows{};
    std::size_t FTilesPerRow{};
    std::vector<std::uint8_t> FKnownTiles;
};
