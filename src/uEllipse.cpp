#include "uEllipse.h"

void TEllipse::Draw(TCanvas& ACanvas) const {
    const TPoint Start = GetStartPoint();
    const TPoint End = GetEndPoint();
    ACanvas.Brush.Color = FColour;
    ACanvas.Ellipse(Start.X, Start.Y, End.X, End.Y);
}
