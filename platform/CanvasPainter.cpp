#include "CanvasPainter.h"

CanvasPainter::CanvasPainter(TCanvas& Canvas, QPainter& Painter, const TRect& ClipRect) : FCanvas(Canvas) {
    FCanvas.FPainter = &Painter;
    FCanvas.FClipRect = ClipRect;
}

CanvasPainter::~CanvasPainter() {
    FCanvas.FPainter = nullptr;
    FCanvas.FClipRect = {};
}
