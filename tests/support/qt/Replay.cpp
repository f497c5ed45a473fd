/*
 * Replays each drag by setting both lists first, then calling the form's press and release
 * handlers at its two corners.
 */
#include "Replay.h"

void Draw(TMainFrm& Form, const std::vector<Drag>& Drawing) {
    for (const Drag& Shape : Drawing) {
        Form.ComboBox1->SetItemIndex(Shape.Kind);
        Form.ComboBox2->SetItemIndex(Shape.Colour);
        Form.PaintBoxMouseDown(*Form.PaintBox, TMouseButton::mbLeft, {}, Shape.Start.X, Shape.Start.Y);
        Form.PaintBoxMouseUp(*Form.PaintBox, TMouseButton::mbLeft, {}, Shape.End.X, Shape.End.Y);
    }
}
