#pragma once

#include "graphics/Rect.h"
#include "render/DisplayList.h"

#include <QBrush>
#include <QRect>

#include <utility>
#include <vector>

class QPainter;

// The direct path, and what it keeps from one figure to the next, so that a figure costs no allocation
// once it has grown: the rectangles of one figure, its rows' starts, and a brush for each colour, since a
// painter tells brushes apart by identity and making one allocates.
struct DirectPath {
    std::vector<QRect> Inside;
    std::vector<QRect> Outline;
    std::vector<std::int64_t> Starts;
    std::vector<std::pair<QRgb, QBrush>> Brushes;

    const QBrush& BrushFor(QRgb Colour);
};

// Draws one figure through Painter at once, cut to Clip: every pixel of it is written, over whatever
// older figures left there. Its rectangles, one a band of rows alike for each of its outline's sides and
// its inside, are gathered first, all of the brush and then all of the outline.
void DrawDirect(QPainter& Painter, const TRect& Clip, const DisplayItem& Item, DirectPath& Keep);
