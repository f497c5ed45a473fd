#pragma once

#include "graphics/Rect.h"
#include "graphics/render/FigureList.h"

#include <QBrush>
#include <QRect>

#include <cstddef>
#include <utility>
#include <vector>

class ImageTarget;
class QPainter;
class Workers;

// Writes figures oldest first, each over whatever older figures left, every pixel of it, as drawing it
// alone would. What it keeps from one figure to the next spares each figure an allocation once grown:
// the rectangles of one figure, and a brush for each colour, since a painter tells brushes apart by
// identity and making one allocates.
class OldestFirst {
public:
    // Writes Figure, cut to Clip. Its rows go in bands of rows alike, one for each side of its outline and
    // one for its inside. An opaque figure goes straight into Image, the painter's image for Clip where
    // there is one. It touches nothing of this object's, so that stripes of one clip may be written at
    // once. Any other figure is gathered and filled through Painter: all of the brush, then all of the
    // outline, which never overlap.
    void Write(QPainter& Painter, const ImageTarget* Image, const TRect& Clip, const RecordedFigure& Figure);

    // Writes, in order, each of Figures that reaches Clip. Where Count is more than one, Clip is cut into
    // Count stripes of rows that Threads write at once: every item must then be opaque, and Image given.
    void WriteAll(QPainter& Painter, const ImageTarget* Image, const TRect& Clip, const FigureList& Figures,
                  std::size_t Count, Workers& Threads);

private:
    void Add(const TRect& Piece, const TRect& Clip, std::vector<QRect>& Rects);
    void Fill(QPainter& Painter, const std::vector<QRect>& Rects, QRgb Color);
    const QBrush& BrushFor(QRgb Color);

    std::vector<QRect> FInside;
    std::vector<QRect> FOutline;
    std::vector<std::pair<QRgb, QBrush>> FBrushes;
};
