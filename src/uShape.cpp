#include "uShape.h"

TShape::TShape(TColor AColour, TPoint AStartPoint, TPoint AEndPoint) : FColour(AColour) {
    SetStartPoint(AStartPoint);
    SetEndPoint(AEndPoint);
}

TPoint TShape::GetStartPoint() const {
    return {FStartX, FStartY};
}

TPoint TShape::GetEndPoint() const {
    return {FEndX, FEndY};
}

void TShape::SetStartPoint(TPoint APoint) {
    FStartX = APoint.X;
    FStartY = APoint.Y;
}

void TShape::SetEndPoint(TPoint APoint) {
    FEndX = APoint.X;
    FEndY = APoint.Y;
}
