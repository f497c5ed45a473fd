#include "graphics/Canvas.h"

#include "graphics/render/ColorToQt.h"
#include "graphics/render/PaintSession.h"

#include <algorithm>
#include <stdexcept>

namespace {

TRect Spanned(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
    return {std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
}

// Apart, so that the check costs each figure no more than a test.
[[noreturn]] void NotLent() {
    throw std::logic_error("the canvas is only drawn on while its control paints");
}

// Every paint a canvas is lent to is a PaintSession, the one kind of TCanvas::Lending.
PaintSession& Lent(TCanvas::Lending& Lending) {
    return static_cast<PaintSession&>(Lending);
}

// A figure that misses the clip is passed by, so that a paint that lists every figure still sees it.
void HandOver(TCanvas::Lending& Lending, const RecordedFigure& Figure) {
    PaintSession& Target = Lent(Lending);
    if (Overlap(Figure.Box(), Target.ClipRect()))
        Target.Draw(Figure);
    else if (!IsEmpty(Figure.Box()))
        Target.PassBy(Figure);
}

} // namespace

TCanvas::TCanvas() = default;

TCanvas::~TCanvas() = default;

TCanvas::Lending& TCanvas::Session() const {
    if (FLending == nullptr)
        NotLent();
    return *FLending;
}

TRect TCanvas::ClipRect() const {
    return Lent(Session()).ClipRect();
}

void TCanvas::FillRect(const TRect& Rect) {
    const QRgb Color = ToRgb(Brush.Color);
    HandOver(Session(), {Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, Color, Color, FigureKind::Fill});
}

void TCanvas::Rectangle(const TRect& Rect) {
    const TRect Box = Spanned(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    HandOver(Session(), {Box.Left, Box.Top, Box.Right, Box.Bottom, ToRgb(Brush.Color), ToRgb(Pen.Color),
                         FigureKind::Rectangle});
}

void TCanvas::Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
    const TRect Box = Spanned(X1, Y1, X2, Y2);
    HandOver(Session(), {Box.Left, Box.Top, Box.Right, Box.Bottom, ToRgb(Brush.Color), ToRgb(Pen.Color),
                         FigureKind::Ellipse});
}
