#pragma once

#include "controls/ComboBox.h"
#include "controls/Label.h"
#include "controls/PaintBox.h"
#include "controls/Panel.h"
#include "forms/Form.h"
#include "forms/Published.h"
#include "graphics/Point.h"
#include "objects/ObjectList.h"
#include "uShape.h"

#include <memory>

// The program's one window: turns drags on the drawing area into shapes of the kind and colour chosen
// in the two lists, keeps them all, and paints them oldest first.
class TMainFrm final : public TForm {
public:
    // The window's definition, and the members it fills and calls by name.
    static const TFormClass<TMainFrm> Class;

    // The window's controls, as its definition creates them; the form owns them.
    TPaintBox* PaintBox{};
    TPanel* Panel1{};
    TLabel* Label1{};
    TComboBox* ComboBox1{};
    TLabel* Label2{};
    TComboBox* ComboBox2{};

    void FormCreate(TObject& Sender);
    void FormDestroy(TObject& Sender);
    void PaintBoxMouseDown(TObject& Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void PaintBoxMouseUp(TObject& Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void PaintBoxPaint(TObject& Sender);

    // Every shape made so far, oldest first; null before FormCreate and after FormDestroy.
    const TObjectList<TShape>* Shapes() const { return FShapes.get(); }

private:
    friend class TForm;
    TMainFrm() = default;

    TPoint FStartPoint{};
    TPoint FEndPoint{};
    std::unique_ptr<TObjectList<TShape>> FShapes;
};

// The main window, once the application has created it.
extern TMainFrm* MainFrm;
