#include "CanvasPainter.h"

#include <QPainter>

CanvasPainter::CanvasPainter(TCanvas& Canvas, QPainter& Painter, const TRect& ClipRect)
    : FCanvas(Canvas), FPainter(Painter), FClipRect(ClipRect) {
    // Every figure is made of filled rectangles.
    FPainter.setPen(Qt::NoPen);
    FCanvas.FSession = this;
}

CanvasPainter::~CanvasPainter() {
    FCanvas.FSession = nullptr;
}
