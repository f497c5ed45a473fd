#include "frmMainFrm.h"

#include "FreeAndNil.h"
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

TMainFrm::TMainFrm() {
    SetCaption("Pellandor - Shapes");
    SetBounds(460, 264, 532, 326);
    SetColor(clBtnFace);
    SetFont(TFont{"MS Sans Serif", -11, clWindowText});

    PaintBox = &CreateControl<TPaintBox>(*this);
    PaintBox->SetBounds(0, 33, 532, 293);
    PaintBox->SetAlign(TAlign::alClient);
    PaintBox->SetColor(clBtnFace);

    Panel1 = &CreateControl<TPanel>(*this);
    Panel1->SetBounds(0, 0, 532, 33);
    Panel1->SetAlign(TAlign::alTop);

    Label1 = &CreateControl<TLabel>(*Panel1);
    Label1->SetBounds(32, 10, 71, 13);
    Label1->SetCaption("Select a shape");

    Label2 = &CreateControl<TLabel>(*Panel1);
    Label2->SetBounds(280, 10, 30, 13);
    Label2->SetCaption("Colour");

    ComboBox1 = &CreateControl<TComboBox>(*Panel1);
    ComboBox1->SetBounds(120, 6, 145, 21);
    ComboBox1->SetItems({"Ellipse", "Rectangle"});
    ComboBox1->SetItemIndex(0);

    ComboBox2 = &CreateControl<TComboBox>(*Panel1);
    ComboBox2->SetBounds(336, 6, 145, 21);
    ComboBox2->SetItems({"Red", "Green", "Blue", "Black"});
    ComboBox2->SetItemIndex(0);

    OnCreate = [this](TObject& Sender) { FormCreate(Sender); };
    OnDestroy = [this](TObject& Sender) { FormDestroy(Sender); };
    PaintBox->OnMouseDown = [this](TObject& Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        PaintBoxMouseDown(Sender, Button, Shift, X, Y);
    };
    PaintBox->OnMouseUp = [this](TObject& Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        PaintBoxMouseUp(Sender, Button, Shift, X, Y);
    };
    PaintBox->OnPaint = [this](TObject& Sender) { PaintBoxPaint(Sender); };
}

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
    TCanvas& Canvas = dynamic_cast<TPaintBox&>(Sender).Canvas;
    Canvas.Brush.Color = clWhite;
    Canvas.FillRect(Canvas.ClipRect());
    const int Count = FShapes->Count();
    for (int Index = 0; Index < Count; ++Index)
        FShapes->Items(Index).Draw(Canvas);
}
