#pragma once

#include "DisplayList.h"
#include "Rect.h"

#include <QRect>

#include <vector>

class QPainter;

// Draws one figure through Painter at once, cut to Clip: every pixel of it is written, over whatever
// older figures left there. Its rectangles are gathered in Inside and Outline first, which keep their
// storage so that a figure costs no allocation once they have grown.
void DrawInPaintersOrder(QPainter& Painter, const TRect& Clip, const DisplayItem& Item,
                         std::vector<QRect>& Inside, std::vector<QRect>& Outline);
