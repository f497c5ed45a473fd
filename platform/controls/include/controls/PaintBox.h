#pragma once

#include "controls/Control.h"
#include "controls/Events.h"
#include "graphics/Canvas.h"
#include "graphics/Color.h"
#include "graphics/Rect.h"

#include <optional>

// An area that its owner paints through OnPaint, and that reports mouse presses and releases. After a
// press it holds the mouse, so the matching release reaches it wherever the pointer has gone.
class TPaintBox final : public TControl {
public:
    TPaintBox(TComponentKey, TControl& AParent);

    // What the class publishes to window definitions.
    static const TClassInfo& ClassInfo();

    // Drawing surface, lent to OnPaint; it keeps its pen between paints.
    TCanvas Canvas;

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnPaint;

    // The area's own colour, or while ParentColor holds, its parent's.
    TColor Color() const override;
    void SetColor(TColor AColor);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool AParentColor) { FParentColor = AParentColor; }

    // Paints the whole area at once: OnPaint has run, with the whole area as its clip, when this returns
    // (if the area is on screen). Of the pixels, only those where the figures differ from the last
    // paint's are written and sent to the screen.
    void Repaint();

    // The Qt widget behind the area, declared here and defined in the layer's insides.
    class Widget;

private:
    // What the screen shows of the area where it is known to be what the canvas holds: the figures it
    // recorded over the whole area, at that size and device pixel ratio.
    struct OnScreen {
        TRect Box;
        double Ratio;
    };

    // Whether Qt leaves what lies under the area unpainted.
    void ShowOpaque(bool Opaque);
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

    TColor FColor{clBtnFace};
    bool FParentColor{true};
    std::optional<OnScreen> FOnScreen;
    // Set while Repaint waits for its paint event, with what the screen shows once it is written.
    std::optional<OnScreen> FOnScreenOnceWritten;
};
