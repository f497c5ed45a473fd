#pragma once

#include "graphics/Rect.h"

#include <QRgb>

#include <cstdint>
#include <vector>

// One figure of a paint as the canvas records it, to be written once the paint's last figure is known.
struct DisplayItem {
    enum class Kind : std::uint8_t { Fill, Rectangle, Ellipse };

    // The figure's box, sides in order and not empty: columns Left up to but not including Right, rows
    // Top up to but not including Bottom.
    std::int32_t Left;
    std::int32_t Top;
    std::int32_t Right;
    std::int32_t Bottom;
    QRgb Inside;  // the brush
    QRgb Outline; // the pen; a fill has none and gives its brush here
    Kind Shape;

    TRect Box() const { return {Left, Top, Right, Bottom}; }
};
static_assert(sizeof(DisplayItem) <= 32, "a paint may record millions of figures");

using DisplayList = std::vector<DisplayItem>;

// What an item covers of one of its rows: outline from Start up to InsideStart, brush up to InsideEnd,
// outline again up to End. Any of the three may be empty.
struct ItemRow {
    std::int64_t Start;
    std::int64_t InsideStart;
    std::int64_t InsideEnd;
    std::int64_t End;
};

// The rows of one item, exactly as the canvas draws the item when it draws it directly. An ellipse's
// row depends on the rows above and below it and costs a square root: each row's start is worked out
// once, into Starts, whichever rows are asked for and in whatever order.
class ItemRows {
public:
    // Rows Top up to but not including Bottom, of the item's, are the ones that will be asked for.
    // Starts is storage to keep between items, so that an item costs no allocation.
    ItemRows(const DisplayItem& Item, std::int64_t Top, std::int64_t Bottom,
             std::vector<std::int64_t>& Starts);

    // Row Y, one of those given.
    ItemRow At(std::int64_t Y);

private:
    std::int64_t Start(std::int64_t Row);

    const DisplayItem& FItem;
    std::int64_t FWidth;
    std::int64_t FHeight;
    // Rows from FFirst - 1 up to FFirst + size - 1, relative to the box, hold their start once known.
    std::int64_t FFirst;
    std::vector<std::int64_t>& FStarts;
};
