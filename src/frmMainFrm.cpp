#include "frmMainFrm.h"

#include "objects/Cast.h"
#include "objects/FreeAndNil.h"
#include "uEllipse.h"
#include "uRectangle.h"

#include <cstddef>

TMainFrm* MainFrm = nullptr;

namespace {

// By the kind list's index; any other index draws an ellipse.
constexpr TShapeClass Kinds[] = {ClassOf<TEllipse>, ClassOf<TRectangle>};

// By the colour list's index; any other index draws in red.
constexpr TColor Colours[] = {clRed, clGreen, clBlue, clBlack};

template <typename T, std::size_t N> const T& Pick(const T (&Table)[N], int Index) {
    return Index >= 0 && static_cast<std::size_t>(Index) < N ? Table[Index] : Table[0];
}

} // namespace

const TFormClass<TMainFrm> TMainFrm::Class{
    "TMainFrm",
    ":/frmMainFrm.json",
    {
        PUBLISHED(TMainFrm, PaintBox),
        PUBLISHED(TMainFrm, Panel1),
        PUBLISHED(TMainFrm, Label1),
        PUBLISHED(TMainFrm, ComboBox1),
        PUBLISHED(TMainFrm, Label2),
        PUBLISHED(TMainFrm, ComboBox2),
        PUBLISHED(TMainFrm, FormCreate),
        PUBLISHED(TMainFrm, FormDestroy),
        PUBLISHED(TMainFrm, PaintBoxMouseDown),
        PUBLISHED(TMainFrm, PaintBoxMouseUp),
        PUBLISHED(TMainFrm, PaintBoxPaint),
    },
};

void TMainFrm::FormCreate(TObject&) {
    FShapes = std::make_unique<TObjectList<TShape>>();
}

void TMainFrm::FormDestroy(TObject&) {
    FreeAndNil(FShapes);
}

void TMainFrm::PaintBoxMouseDown(TObject&, TMouseButton, TShiftState, int X, int Y) {
    FStartPoint = TPoint{X, Y};
}

void TMainFrm::PaintBoxMouseUp(TObject&, TMouseButton, TShiftState, int X, int Y) {
    const TShapeClass ShapeClass = Pick(Kinds, ComboBox1->ItemIndex());
    const TColor Colour = Pick(Colours, ComboBox2->ItemIndex());
    FEndPoint = TPoint{X, Y};
    FShapes->Add(ShapeClass.Create(Colour, FStartPoint, FEndPoint));
    PaintBox->Repaint();
}

void TMainFrm::PaintBoxPaint(TObject& Sender) {
    TCanvas& Canvas = As<TPaintBox>(Sender).Canvas;
    Canvas.Brush.Color = clWhite;
    Canvas.FillRect(Canvas.ClipRect());
    const int Count = FShapes->Count();
    for (int Index = 0; Index < Count; ++Index)
        FShapes->Items(Index).Draw(Canvas);
}
