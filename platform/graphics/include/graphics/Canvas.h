#pragma once

#include "graphics/Brush.h"
#include "graphics/Font.h"
#include "graphics/Pen.h"
#include "graphics/Rect.h"
#include "objects/Object.h"

#include <cstdint>
#include <memory>

// A drawing surface that is lent to its user only while its control paints.
//
// Pixels: the corners (X1, Y1) and (X2, Y2) of a figure may come in either order. On each axis they
// span the pixels from the smaller coordinate up to but not including the larger. A box of zero width or
// height draws nothing. Pen, Brush and Font keep whatever was last written to them, across paints.
class TCanvas final : public TObject {
public:
    TCanvas();
    ~TCanvas() override;

    TPen Pen;
    TBrush Brush;
    TFont Font;

    // The part of the surface being painted; nothing outside it changes.
    TRect ClipRect() const;
    // Fills exactly the pixels of Rect with the brush, without outline.
    void FillRect(const TRect& Rect);
    // Outlines the box's outermost pixels with the pen and fills the rest with the brush.
    void Rectangle(const TRect& Rect);
    // Draws the ellipse inscribed in the box: its outline, one pixel thick, reaches all four sides of
    // the box and no further, and it is symmetric about both of the box's axes.
    void Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);

    // The layer's own parts of a canvas, declared here and defined in its insides: the paint the canvas
    // is lent to, and what it keeps from one paint to the next.
    class Lending;
    struct Memory;

private:
    Lending& Session() const;

    Lending* FLending{};
    // Made by the first paint that records.
    std::unique_ptr<Memory> FMemory;
};
