#include "DisplayList.h"

#include "EllipseRows.h"

ItemRow RowOf(const DisplayItem& Item, std::int64_t Y) {
    const std::int64_t Left = Item.Left;
    const std::int64_t Right = Item.Right;
    switch (Item.Shape) {
    case DisplayItem::Kind::Fill:
        return {Left, Left, Right, Right};
    case DisplayItem::Kind::Rectangle:
        if (Right - Left <= 2 || std::int64_t{Item.Bottom} - Item.Top <= 2 || Y == Item.Top ||
            Y == Item.Bottom - 1)
            return {Left, Right, Right, Right};
        return {Left, Left + 1, Right - 1, Right};
    case DisplayItem::Kind::Ellipse:
        break;
    }
    const std::int64_t Width = Right - Left;
    const std::int64_t Height = std::int64_t{Item.Bottom} - Item.Top;
    const std::int64_t Row = Y - Item.Top;
    const std::int64_t Here = EllipseRowStart(Width, Height, Row);
    const std::int64_t InsideStart =
        EllipseInsideStart(Width, Here, EllipseRowStartAnywhere(Width, Height, Row - 1),
                           EllipseRowStartAnywhere(Width, Height, Row + 1));
    return {Left + Here, Left + InsideStart, Left + std::max(Width - InsideStart, InsideStart),
            Left + Width - Here};
}
