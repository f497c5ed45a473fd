#pragma once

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

// Row Y, one of the item's rows, exactly as the canvas draws the item when it draws it directly.
ItemRow RowOf(const DisplayItem& Item, std::int64_t Y);
