#include "PaintBox.h"

#include "CanvasPainter.h"
#include "ClassInfo.h"
#include "Dispatch.h"
#include "WidgetOf.h"

#include <QAccessibleWidget>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <utility>

namespace {

TMouseButton ButtonOf(Qt::MouseButton Button) {
    switch (Button) {
    case Qt::LeftButton:
        return TMouseButton::mbLeft;
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    case Qt::BackButton:
        return TMouseButton::mbExtra1;
    default:
        return TMouseButton::mbExtra2; // the forward button, and any further one a mouse has
    }
}

constexpr std::pair<Qt::KeyboardModifier, TShiftStateFlag> KeyFlags[] = {
    {Qt::ShiftModifier, TShiftStateFlag::ssShift},
    {Qt::AltModifier, TShiftStateFlag::ssAlt},
    {Qt::ControlModifier, TShiftStateFlag::ssCtrl},
};

constexpr std::pair<Qt::MouseButton, TShiftStateFlag> ButtonFlags[] = {
    {Qt::LeftButton, TShiftStateFlag::ssLeft},
    {Qt::RightButton, TShiftStateFlag::ssRight},
    {Qt::MiddleButton, TShiftStateFlag::ssMiddle},
};

TShiftState ShiftOf(const QMouseEvent& Event) {
    TShiftState Shift;
    for (const auto& [Key, Flag] : KeyFlags)
        if (Event.modifiers() & Key)
            Shift.Include(Flag);
    for (const auto& [Button, Flag] : ButtonFlags)
        if (Event.buttons() & Button)
            Shift.Include(Flag);
    return Shift;
}

// The pixel under the pointer; positions are fractional where the screen is scaled.
int PixelOf(qreal Coordinate) {
    return static_cast<int>(std::floor(Coordinate));
}

} // namespace

class PaintBoxWidget final : public QWidget {
public:
    PaintBoxWidget(TPaintBox& Owner, QWidget* Parent) : QWidget(Parent), FOwner(Owner) {
        setFocusPolicy(Qt::NoFocus);
        // Qt asks the newest factory first and forgets them all with the application object, so each
        // area installs this after Qt's own; a second install of it is ignored.
        QAccessible::installFactory(Accessible);
    }

    // What the owner paints is no widget Qt knows, so a screen reader is told it is a surface drawn on.
    static QAccessibleInterface* Accessible(const QString&, QObject* Object) {
        auto* Area = dynamic_cast<PaintBoxWidget*>(Object);
        return Area == nullptr ? nullptr : new QAccessibleWidget(Area, QAccessible::Canvas);
    }

protected:
    void paintEvent(QPaintEvent* Event) override {
        QPainter Painter(this);
        const QRect Clip = Event->rect();
        FOwner.Paint(Painter,
                     TRect{Clip.left(), Clip.top(), Clip.left() + Clip.width(), Clip.top() + Clip.height()});
    }

    // Qt grabs the mouse for this widget on any press, so releases arrive here even outside it.
    void mousePressEvent(QMouseEvent* Event) override {
        FOwner.MouseDown(ButtonOf(Event->button()), ShiftOf(*Event), PixelOf(Event->position().x()),
                         PixelOf(Event->position().y()));
    }

    // Qt reports a double click's second press here instead of as a press.
    void mouseDoubleClickEvent(QMouseEvent* Event) override {
        TShiftState Shift = ShiftOf(*Event);
        Shift.Include(TShiftStateFlag::ssDouble);
        FOwner.MouseDown(ButtonOf(Event->button()), Shift, PixelOf(Event->position().x()),
                         PixelOf(Event->position().y()));
    }

    void mouseReleaseEvent(QMouseEvent* Event) override {
        FOwner.MouseUp(ButtonOf(Event->button()), ShiftOf(*Event), PixelOf(Event->position().x()),
                       PixelOf(Event->position().y()));
    }

private:
    TPaintBox& FOwner;
};

TPaintBox::TPaintBox(ComponentKey, TControl& AParent)
    : TControl(&AParent, std::make_unique<PaintBoxWidget>(*this, ParentWidget(&AParent))) {}

TColor TPaintBox::Color() const {
    return FParentColor ? TControl::Color() : FColor;
}

// Choosing a colour of its own ends following the form's.
void TPaintBox::SetColor(TColor AColor) {
    FColor = AColor;
    FParentColor = false;
}

void TPaintBox::Repaint() {
    WidgetOf(*this).repaint();
}

void TPaintBox::PaintTo(QImage& Image, const TRect& Clip, Rendering How) {
    QPainter Painter(&Image);
    Paint(Painter, Clip, How);
}

void TPaintBox::Paint(QPainter& Painter, const TRect& ClipRect, Rendering How) {
    CanvasPainter Lend(Canvas, Painter, ClipRect, How);
    Canvas.Font = Font();
    Canvas.Brush.Color = Color();
    if (OnPaint)
        Dispatch([&] { OnPaint(*this); });
    // Still within the paint, so that a repaint has its pixels when it returns; and after a handler that
    // failed part way, what it drew before the failure shows.
    Dispatch([&] { Lend.Finish(); });
}

void TPaintBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown)
        Dispatch([&] { OnMouseDown(*this, Button, Shift, X, Y); });
}

void TPaintBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp)
        Dispatch([&] { OnMouseUp(*this, Button, Shift, X, Y); });
}

const TClassInfo& TPaintBox::ClassInfo() {
    static const TClassInfo Class{
        "TPaintBox",
        &TControl::ClassInfo(),
        false,
        CreateOn<TPaintBox>,
        {
            Published<TPaintBox>(
                "Color", TValueKind::OneOf, [](TPaintBox& P, const TValue& V) { P.SetColor(NamedColor(V)); },
                ColorNameList()),
            Published<TPaintBox>("ParentColor", TValueKind::Boolean,
                                 [](TPaintBox& P, const TValue& V) { P.SetParentColor(std::get<bool>(V)); }),
        },
        {
            Published("OnMouseDown", &TPaintBox::OnMouseDown),
            Published("OnMouseUp", &TPaintBox::OnMouseUp),
            Published("OnPaint", &TPaintBox::OnPaint),
        },
    };
    return Class;
}
