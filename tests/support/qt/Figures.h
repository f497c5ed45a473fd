#pragma once

#include "graphics/Canvas.h"
#include "graphics/Color.h"
#include "graphics/Rect.h"

#include <string>
#include <vector>

// One figure of a drawing made straight on a canvas: a fill, a rectangle or an ellipse in the box
// between its corners, with the brush and the pen it is drawn with.
struct Figure {
    enum { Fill, Rectangle, Ellipse } Kind;
    TRect Corners;
    TColor Brush;
    TColor Pen{clBlack};
};

// F, with its own brush and pen.
void DrawFigure(TCanvas& Canvas, const Figure& F);

// Each figure in turn, oldest first.
void DrawAll(TCanvas& Canvas, const std::vector<Figure>& Drawing);

// The drawing, a line a figure, for a failure message.
std::string Describe(const std::vector<Figure>& Drawing);
