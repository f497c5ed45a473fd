#pragma once

// A drawing made again through the program's window, and what the window paints of it: for checks and
// measurements that compare a window with a replay of its drags.
#include "CanvasPainter.h"
#include "frmMainFrm.h"

#include <QImage>

#include <vector>

// One drag of a drawing: its two corners and the two lists' indices at its release.
struct Drag {
    TPoint Start;
    TPoint End;
    int Kind;
    int Colour;
};

// Makes the drawing through the window's own handlers, on a window that is not shown (so that no
// release repaints).
void Draw(TMainFrm& Form, const std::vector<Drag>& Drawing);

// Paints the window's drawing area onto Image through the window's paint handler, within Clip.
void PaintThroughTheWindow(TMainFrm& Form, QImage& Image, const TRect& Clip,
                           Rendering How = Rendering::Chosen);
