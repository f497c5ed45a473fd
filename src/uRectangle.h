#pragma once

#include "uShape.h"

// A rectangle filled with the shape's colour, spanning the box between its corners.
class TRectangle final : public TShape {
public:
    using TShape::TShape;

    void Draw(TCanvas& ACanvas) const override;
};
