#pragma once

#include "uShape.h"

// An ellipse filled with the shape's colour, inscribed in the box between its corners.
class TEllipse final : public TShape {
public:
    using TShape::TShape;

    void Draw(TCanvas& ACanvas) const override;
};
