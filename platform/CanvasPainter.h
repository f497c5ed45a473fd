#pragma once

#include "Canvas.h"

#include <QRect>

#include <vector>

class QPainter;

// Lends a painter to a canvas for the length of one paint: while it lives, the canvas draws through
// the painter, within the clip rectangle. The canvas takes over the painter's pen and brush.
class CanvasPainter {
public:
    CanvasPainter(TCanvas& Canvas, QPainter& Painter, const TRect& ClipRect);
    ~CanvasPainter();

    CanvasPainter(const CanvasPainter&) = delete;
    CanvasPainter& operator=(const CanvasPainter&) = delete;

    QPainter& Painter() const { return FPainter; }
    const TRect& ClipRect() const { return FClipRect; }

    // A figure's rectangles of brush and of outline, gathered before they are filled; kept for the
    // whole paint so that a figure costs no allocation.
    std::vector<QRect> Inside;
    std::vector<QRect> Outline;

private:
    TCanvas& FCanvas;
    QPainter& FPainter;
    TRect FClipRect;
};
