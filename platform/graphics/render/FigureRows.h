#pragma once

#include "graphics/render/EllipseRows.h"
#include "graphics/render/FigureList.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// What an item covers of one of its rows: outline from Start up to InsideStart, brush up to InsideEnd,
// outline again up to End. Any of the three may be empty.
struct FigureRow {
    std::int64_t Start;
    std::int64_t InsideStart;
    std::int64_t InsideEnd;
    std::int64_t End;
};

// Rows Top up to but not including Bottom of one item, all of which cover the same columns as Row.
struct FigureBand {
    std::int64_t Top;
    std::int64_t Bottom;
    FigureRow Row;
};

// The rows of one item: the one place where a figure's outline and inside are worked out, for every way
// of writing it. An ellipse's row depends on the rows above and below it and costs a square root: each
// row's start is worked out once, into Starts, whichever rows are asked for and in whatever order.
class FigureRows {
public:
    // Rows Top up to but not including Bottom, of the item's, are the ones that will be asked for.
    // Starts is storage to keep between items, so that an item costs no allocation.
    FigureRows(const RecordedFigure& Figure, std::int64_t Top, std::int64_t Bottom,
               std::vector<std::int64_t>& Starts);

    // Row Y, one of those given, in any order.
    FigureRow At(std::int64_t Y);

    // The rows from Y, one of those given, that cover what it covers, down to the last given at most. A
    // fill is one band, a rectangle three, and an ellipse one for each run of rows alike along its flanks.
    // Cheapest when each band is asked for where the one before it ended.
    FigureBand BandAt(std::int64_t Y);

private:
    static constexpr std::int64_t Unknown = -1;

    // Where row Row of the box starts, for a row of those given or one next to them.
    std::int64_t Start(std::int64_t Row) {
        std::int64_t& Known = Stored(Row);
        if (Known == Unknown) {
            Known = EllipseRowStartAnywhere(FWidth, FHeight, Row);
            // Rows mirror each other about the box's middle, exactly: the square root serves both.
            const std::int64_t Opposite = FHeight - 1 - Row;
            if (Opposite >= FFirst - 1 && Opposite <= FBottom - FFigure.Top)
                Stored(Opposite) = Known;
        }
        return Known;
    }
    std::int64_t& Stored(std::int64_t Row) { return FStarts[static_cast<std::size_t>(Row - FFirst + 1)]; }
    // An ellipse's row that starts at Here, with its brush from InsideStart, both from the box's left.
    FigureRow Ellipse(std::int64_t Here, std::int64_t InsideStart) const {
        const std::int64_t Left = FFigure.Left;
        return {Left + Here, Left + InsideStart, Left + std::max(FWidth - InsideStart, InsideStart),
                Left + FWidth - Here};
    }

    const RecordedFigure& FFigure;
    std::int64_t FWidth;
    std::int64_t FHeight;
    // Rows from FFirst - 1 up to FFirst + size - 1, relative to the box, hold their start once known.
    std::int64_t FFirst;
    std::int64_t FBottom;
    std::vector<std::int64_t>& FStarts;
    // Whether FStarts holds this item's rows: only At needs them.
    bool FStored{};
    // Where BandAt's walk down the rows stands: a row of the box, and the starts of it and its neighbours.
    struct Walk {
        std::int64_t Row;
        std::int64_t Above;
        std::int64_t Here;
        std::int64_t Below;
    };
    Walk FWalk{-2, 0, 0, 0};
};
