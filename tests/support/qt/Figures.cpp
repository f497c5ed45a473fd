/*
 * Draws lists of figures on a canvas and writes the same lists as text, one line a figure. DrawAll
 * goes through DrawFigure, which sets both brush and pen each time, so no figure depends on the
 * colours left by the one before.
 */
#include "Figures.h"

#include <cstdint>
#include <sstream>

void DrawFigure(TCanvas& Canvas, const Figure& F) {
    Canvas.Brush.Color = F.Brush;
    Canvas.Pen.Color = F.Pen;
    switch (F.Kind) {
    case Figure::Fill:
        Canvas.FillRect(F.Corners);
        break;
    case Figure::Rectangle:
        Canvas.Rectangle(F.Corners);
        break;
    case Figure::Ellipse:
        Canvas.Ellipse(F.Corners.Left, F.Corners.Top, F.Corners.Right, F.Corners.Bottom);
        break;
    }
}

void DrawAll(TCanvas& Canvas, const std::vector<Figure>& Drawing) {
    for (const Figure& F : Drawing)
        DrawFigure(Canvas, F);
}

std::string Describe(const std::vector<Figure>& Drawing) {
    std::ostringstream Text;
    // Kind indexes "FRE", so the letters must follow the enumerators' order: Rectangle is 1 and
    // gives R. std::dec puts the stream back for the next figure's corners.
    for (const Figure& F : Drawing)
        Text << "\n  "
             << "FRE"[F.Kind] << " " << F.Corners.Left << "," << F.Corners.Top << " " << F.Corners.Right
             << "," << F.Corners.Bottom << " brush " << std::hex << static_cast<std::uint32_t>(F.Brush)
             << " pen " << static_cast<std::uint32_t>(F.Pen) << std::dec;
    return Text.str();
}
