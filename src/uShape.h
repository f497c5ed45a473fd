#pragma once

#include "graphics/Canvas.h"
#include "graphics/Color.h"
#include "graphics/Point.h"
#include "objects/Object.h"

#include <concepts>
#include <cstdint>
#include <memory>

// A figure the user has dragged out: the two corners of its box, as received, and its fill colour.
// It is fixed at construction; each kind decides how it paints itself.
class TShape : public TObject {
public:
    // The one constructor, inherited unchanged by every kind.
    TShape(TColor AColour, TPoint AStartPoint, TPoint AEndPoint);

    // Paints the figure on ACanvas, which is lent for the length of the call.
    virtual void Draw(TCanvas& ACanvas) const = 0;

    TPoint GetStartPoint() const;
    TPoint GetEndPoint() const;

private:
    void SetStartPoint(TPoint APoint);
    void SetEndPoint(TPoint APoint);

    std::int32_t FStartY{};
    std::int32_t FEndY{};
    std::int32_t FEndX{};
    std::int32_t FStartX{};

protected:
    TColor FColour{};
};

// A kind of shape chosen at run time: stands for one concrete class and constructs it through the
// constructor that all kinds share.
struct TShapeClass {
    std::unique_ptr<TShape> (*Create)(TColor AColour, TPoint AStartPoint, TPoint AEndPoint);
};

template <std::derived_from<TShape> T>
inline constexpr TShapeClass ClassOf{[](TColor AColour, TPoint AStartPoint, TPoint AEndPoint) {
    return std::unique_ptr<TShape>(std::make_unique<T>(AColour, AStartPoint, AEndPoint));
}};
