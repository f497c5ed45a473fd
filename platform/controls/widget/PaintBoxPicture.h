#pragma once

#include "controls/PaintBox.h"
#include "graphics/Rect.h"
#include "graphics/render/Rendering.h"

class QImage;

// For checks and measurements that need a paint box's pixels without a window on screen: Clip of the
// area goes onto Image by the very paint a paint event makes, OnPaint and all, so what they see is what
// the window would show. Image is in the area's coordinates, at its own device pixel ratio.
void PaintTo(TPaintBox& Box, QImage& Image, const TRect& Clip, Rendering How = Rendering::Chosen);
