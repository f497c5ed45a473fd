#pragma once

#include "graphics/Rect.h"
#include "render/DisplayList.h"

#include <QBrush>
#include <QRect>

#include <utility>
#include <vector>

class ImageTarget;
class QPainter;

// The direct path, and what it keeps from one figure to the next, so that a figure costs no allocation
// once it has grown: the rectangles of one figure, and a brush for each colour, since a painter tells
// brushes apart by identity and making one allocates.
struct DirectPath {
    std::vector<QRect> Inside;
    std::vector<QRect> Outline;
    std::vector<std::pair<QRgb, QBrush>> Brushes;

    const QBrush& BrushFor(QRgb Colour);
};

// Draws one figure at once, cut to Clip: every pixel of it is written, over whatever older figures left
// there. Its rectangles, one a band of rows alike for each of its outline's sides and its inside, go
// straight into Image, the painter's image for Clip where there is one, when the figure is opaque;
// otherwise they are gathered and filled through Painter, all of the brush and then all of the outline.
void DrawDirect(QPainter& Painter, const ImageTarget* Image, const TRect& Clip, const DisplayItem& Item,
                DirectPath& Keep);
