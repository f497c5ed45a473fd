#pragma once

#include "graphics/Canvas.h"
#include "render/PaintSession.h"

#include <QImage>

#include <functional>
#include <string>

// Paints on a white W × H image through a canvas whose clip is the whole image (or Clip, when given),
// at the given device pixel ratio, the figures reaching the pixels as How says.
QImage PaintImage(int W, int H, const std::function<void(TCanvas&)>& Draw, qreal Ratio = 1.0);
QImage PaintImage(int W, int H, const TRect& Clip, const std::function<void(TCanvas&)>& Draw,
                  qreal Ratio = 1.0, Rendering How = Rendering::Chosen);

// One pixel as a character: '.' white, '#' black, 'r' red, 'g' green, 'b' blue, '?' anything else.
char PixelChar(QRgb Pixel);

// The image as rows of characters, one per device pixel, as PixelChar writes them. Compared as text, a
// failing test shows both pictures.
std::string Picture(const QImage& Image);
