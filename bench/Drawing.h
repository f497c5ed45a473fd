#pragma once

#include "CanvasPainter.h"
#include "frmMainFrm.h"

#include <QImage>

#include <cstdint>
#include <vector>

// One drag of a drawing: its two corners and the two lists' indices at its release.
struct Drag {
    TPoint Start;
    TPoint End;
    int Kind;
    int Colour;
};

// A fixed drawing of Count shapes for a Width x Height area: mixed kinds and colours, boxes of 1 to 200
// pixels each way dragged in any direction, some running out of the area.
std::vector<Drag> MakeDrawing(int Count, int Width, int Height, std::uint32_t Seed = 20261222);

// Makes the drawing through the window's own handlers, on a window that is not shown (so that no
// release repaints).
void Draw(TMainFrm& Form, const std::vector<Drag>& Drawing);

// How many pixels the drawing's shapes cover inside the area, counted shape by shape as the canvas
// fills them (overlaps counted again): the work a pixel-writing floor must do.
std::int64_t CoveredPixels(const std::vector<Drag>& Drawing, int Width, int Height);

// Paints the window's drawing area onto Image through the window's paint handler, within Clip.
void PaintThroughTheWindow(TMainFrm& Form, QImage& Image, const TRect& Clip,
                           Rendering How = Rendering::Chosen);
