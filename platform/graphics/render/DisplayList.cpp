#include "render/DisplayList.h"

#include "render/EllipseRows.h"

namespace {

constexpr std::int64_t Unknown = -1;

} // namespace

ItemRows::ItemRows(const DisplayItem& Item, std::int64_t Top, std::int64_t Bottom,
                   std::vector<std::int64_t>& Starts)
    : FItem(Item), FWidth(std::int64_t{Item.Right} - Item.Left),
      FHeight(std::int64_t{Item.Bottom} - Item.Top), FFirst(Top - Item.Top), FStarts(Starts) {
    if (FItem.Shape == DisplayItem::Kind::Ellipse)
        FStarts.assign(static_cast<std::size_t>(Bottom - Top + 2), Unknown);
}

std::int64_t ItemRows::Start(std::int64_t Row) {
    std::int64_t& Known = FStarts[static_cast<std::size_t>(Row - FFirst + 1)];
    if (Known == Unknown)
        Known = EllipseRowStartAnywhere(FWidth, FHeight, Row);
    return Known;
}

ItemRow ItemRows::At(std::int64_t Y) {
    const std::int64_t Left = FItem.Left;
    const std::int64_t Right = FItem.Right;
    switch (FItem.Shape) {
    case DisplayItem::Kind::Fill:
        return {Left, Left, Right, Right};
    case DisplayItem::Kind::Rectangle:
        if (FWidth <= 2 || FHeight <= 2 || Y == FItem.Top || Y == FItem.Bottom - 1)
            return {Left, Right, Right, Right};
        return {Left, Left + 1, Right - 1, Right};
    case DisplayItem::Kind::Ellipse:
        break;
    }
    const std::int64_t Row = Y - FItem.Top;
    const std::int64_t Here = Start(Row);
    const std::int64_t InsideStart = EllipseInsideStart(FWidth, Here, Start(Row - 1), Start(Row + 1));
    return {Left + Here, Left + InsideStart, Left + std::max(FWidth - InsideStart, InsideStart),
            Left + FWidth - Here};
}
