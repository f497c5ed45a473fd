#include "uRectangle.h"

void TRectangle::Draw(TCanvas& ACanvas) const {
    const TPoint Start = GetStartPoint();
    const TPoint End = GetEndPoint();
    ACanvas.Brush.Color = FColour;
    const TRect Rect{Start.X, Start.Y, End.X, End.Y};
    ACanvas.Rectangle(Rect);
}
