#pragma once

#include "Canvas.h"

class QPainter;

// Lends a painter to a canvas for the length of one paint: while it lives, the canvas draws through
// the painter, within the clip rectangle.
class CanvasPainter {
public:
    CanvasPainter(TCanvas& Canvas, QPainter& Painter, const TRect& ClipRect);
    ~CanvasPainter();

    CanvasPainter(const CanvasPainter&) = delete;
    CanvasPainter& operator=(const CanvasPainter&) = delete;

private:
    TCanvas& FCanvas;
};
