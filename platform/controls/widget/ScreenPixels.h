#pragma once

#include <QPointF>
#include <QRect>

class QWidget;

// Where a widget's pixels lie on the screen in the screen's own pixels, which is what assistive
// technology compares with the pointer. Qt lays widgets out in logical pixels; on a scaled screen each
// is several of the screen's, scaled about the screen's origin, which both kinds of pixel share. Qt keeps
// a window's own place in whole logical pixels, so where the window stands between two, every place
// here is off by less than one logical pixel.

// Local, a box in Widget's own logical pixels, in the screen's pixels.
QRect ScreenPixels(const QWidget& Widget, const QRect& Local);

// Screen, a point in the screen's pixels, in Widget's own logical pixels; fractional where the screen
// is scaled.
QPointF LocalPixels(const QWidget& Widget, QPoint Screen);
