/*
 * Works out which columns a figure's outline and brush cover, for a single row through At or for a
 * run of identical rows through BandAt. For an ellipse, At keeps row starts in the caller's
 * vector, so rows may come in any order, while BandAt carries three starts in FWalk from one call
 * to the next. Fills and rectangles need neither.
 */
#include "graphics/render/FigureRows.h"

FigureRows::FigureRows(const RecordedFigure& Figure, std::int64_t Top, std::int64_t Bottom,
                       std::vector<std::int64_t>& Starts)
    : FFigure(Figure), FWidth(std::int64_t{Figure.Right} - Figure.Left),
      FHeight(std::int64_t{Figure.Bottom} - Figure.Top), FFirst(Top - Figure.Top), FBottom(Bottom),
      FStarts(Starts) {}

FigureRow FigureRows::At(std::int64_t Y) {
    if (FFigure.Kind == FigureKind::Ellipse && !FStored) {
        // FFirst + FFigure.Top is the first row given, so this is a slot for each given row plus a
        // neighbour at either end: box top 10 and rows 14 to 20 give 20 - 4 - 10 + 2 = 8.
        FStarts.assign(static_cast<std::size_t>(FBottom - FFirst - FFigure.Top + 2), Unknown);
        FStored = true;
    }
    const std::int64_t Left = FFigure.Left;
    const std::int64_t Right = FFigure.Right;
    switch (FFigure.Kind) {
    case FigureKind::Fill:
        return {Left, Left, Right, Right};
    case FigureKind::Rectangle:
        if (FWidth <= 2 || FHeight <= 2 || Y == FFigure.Top || Y == FFigure.Bottom - 1)
            return {Left, Right, Right, Right};
        return {Left, Left + 1, Right - 1, Right};
    case FigureKind::Ellipse:
        break;
    }
    const std::int64_t Row = Y - FFigure.Top;
    const std::int64_t Here = Start(Row);
    return Ellipse(Here, EllipseInsideStart(FWidth, Here, Start(Row - 1), Start(Row + 1)));
}

FigureBand FigureRows::BandAt(std::int64_t Y) {
    switch (FFigure.Kind) {
    case FigureKind::Fill:
        return {Y, FBottom, At(Y)};
    case FigureKind::Rectangle:
        // All outline when thin; otherwise the top row, the rows between, the bottom row.
        if (FWidth <= 2 || FHeight <= 2)
            return {Y, FBottom, At(Y)};
        return {Y,
                Y == FFigure.Top || Y == FFigure.Bottom - 1
                    ? Y + 1
                    : std::min<std::int64_t>(FFigure.Bottom - 1, FBottom),
                At(Y)};
    case FigureKind::Ellipse:
        break;
    }
    // The rows are walked down with the three starts that each needs at hand, and where the walk stops
    // the next band begins: each row's start is worked out once, without the store that At fills.
    const std::int64_t Row = Y - FFigure.Top;
    if (Row != FWalk.Row)
        FWalk = {Row, EllipseRowStartAnywhere(FWidth, FHeight, Row - 1),
                 EllipseRowStartAnywhere(FWidth, FHeight, Row),
                 EllipseRowStartAnywhere(FWidth, FHeight, Row + 1)};
    std::int64_t Above = FWalk.Above;
    std::int64_t Here = FWalk.Here;
    std::int64_t Below = FWalk.Below;
    const std::int64_t First = Here;
    const std::int64_t InsideStart = EllipseInsideStart(FWidth, Here, Above, Below);
    std::int64_t Bottom = Y + 1;
    for (; Bottom < FBottom; ++Bottom) {
        Above = Here;
        Here = Below;
        Below = EllipseRowStartAnywhere(FWidth, FHeight, Bottom - FFigure.Top + 1);
        // Equal starts are not enough: a neighbour that starts further in widens the outline, so
        // the inside must match too.
        if (Here != First || EllipseInsideStart(FWidth, Here, Above, Below) != InsideStart)
            break;
    }
    // After a break the starts belong to row Bottom, ready for the next call. Running out at
    // FBottom leaves them one row behind, but that row is outside those BandAt may be asked for.
    FWalk = {Bottom - FFigure.Top, Above, Here, Below};
    return {Y, Bottom, Ellipse(First, InsideStart)};
}
