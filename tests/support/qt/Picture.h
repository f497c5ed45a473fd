#pragma once

#include "controls/PaintBox.h"
#include "graphics/Canvas.h"
#include "graphics/render/PaintSession.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <functional>
#include <string>

// Paints on a white W × H image through a canvas whose clip is the whole image (or Clip, when given),
// at the given device pixel ratio, the figures reaching the pixels as How says.
QImage PaintImage(int W, int H, const std::function<void(TCanvas&)>& Draw, qreal Ratio = 1.0);
QImage PaintImage(int W, int H, const TRect& Clip, const std::function<void(TCanvas&)>& Draw,
                  qreal Ratio = 1.0, Rendering How = Rendering::Chosen);

// What Area's own paint, OnPaint and all, puts on an image Size of its pixels across, at the given device
// pixel ratio, over Under, within Clip: the one way a test reads a paint box's pixels without a screen.
QImage PaintedArea(TPaintBox& Area, QSize Size, const TRect& Clip, qreal Ratio = 1.0,
                   Rendering How = Rendering::Chosen, const QColor& Under = Qt::white);

// One pixel as a character: '.' white, '#' black, 'r' red, 'g' green, 'b' blue, '?' anything else.
char PixelChar(QRgb Pixel);

// The image as rows of characters, one per device pixel, as PixelChar writes them. Compared as text, a
// failing test shows both pictures.
std::string Picture(const QImage& Image);
