#include "controls/PaintBox.h"

#include "controls/Dispatch.h"
#include "controls/drawing/AccessibleDrawing.h"
#include "controls/published/ClassInfo.h"
#include "controls/widget/PaintBoxPicture.h"
#include "controls/widget/WidgetOf.h"
#include "graphics/render/PaintSession.h"
#include "graphics/render/RectToQt.h"

#include <QAccessibleWidget>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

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

// Where on Area the pointer is. Qt rounds the position it hands a widget to whole logical pixels, so on
// a scaled screen a pointer on the right or lower half of a pixel would land in the next one. It keeps
// the position in the window exact; where the one handed over is just that rounded, this takes the
// exact one instead. In an event made by hand, the event's own position stands.
QPointF PositionOn(const QWidget& Area, const QMouseEvent& Event) {
    const QPoint Offset = Area.mapTo(Area.window(), QPoint());
    if (Event.position() == QPointF(Event.scenePosition().toPoint() - Offset))
        return Event.scenePosition() - Offset;
    return Event.position();
}

// Where a ratio is fractional, Qt rounds each edge of a region to device pixels on its own. A figure cut
// at an edge may then round differently from the whole figure. So each box sent to the screen reaches
// this far past what changed, and each box written this far past what is sent. Then every device pixel
// a changed figure touches is sent, and every pixel sent is what writing the whole area gives.
int MarginAt(double Ratio) {
    return Ratio == std::floor(Ratio) ? 0 : static_cast<int>(std::ceil(2.5 / Ratio));
}

TRect Widened(const TRect& Box, int By, const TRect& Within) {
    return Intersection({Box.Left - By, Box.Top - By, Box.Right + By, Box.Bottom + By}, Within);
}

// What Qt paints under the area when it is not opaque: the background of the nearest widget that fills
// its own, or of the window.
QBrush BackdropOf(const QWidget& Area) {
    const QWidget* Under = Area.parentWidget();
    while (Under != nullptr && !Under->autoFillBackground() && !Under->isWindow())
        Under = Under->parentWidget();
    return Under == nullptr ? QBrush() : Under->palette().brush(Under->backgroundRole());
}

// Past this many rectangles, a region is written as its bounding box, within the painter's clip to it.
constexpr int RectanglesWrittenApart = 16;

// Before OnPaint, the canvas takes the area's font and its colour as the brush.
void RunOnPaint(TPaintBox& Box, PaintSession& Session) {
    Box.Canvas.Font = Box.Font();
    Box.Canvas.Brush.Color = Box.Color();
    if (Box.OnPaint)
        Dispatch([&] { Box.OnPaint(Box); });
    // Still within the paint, so that a repaint has its pixels when it returns; and after a handler that
    // failed part way, what it drew before the failure shows.
    Dispatch([&] { Session.Finish(); });
}

} // namespace

class TPaintBox::Widget final : public QWidget {
public:
    Widget(TPaintBox& Owner, QWidget* Parent) : QWidget(Parent), FOwner(Owner) {
        setFocusPolicy(Qt::NoFocus);
        // Qt asks the newest factory first and forgets them all with the application object, so each
        // area installs this after Qt's own; a second install of it is ignored.
        QAccessible::installFactory(Accessible);
    }

    // What the owner paints is no widget Qt knows, so a screen reader is told it is a surface drawn on,
    // holding the shapes drawn.
    static QAccessibleInterface* Accessible(const QString&, QObject* Object) {
        auto* Area = dynamic_cast<Widget*>(Object);
        return Area == nullptr ? nullptr : new AccessibleArea(Area, &Area->Drawing());
    }

    // OnPaint, drawing through Painter within ClipRect, over Backdrop where one is given as a paint
    // session lays it; says whether the canvas recorded every figure.
    bool Paint(QPainter& Painter, const TRect& ClipRect, Rendering How = Rendering::Chosen,
               const QBrush* Backdrop = nullptr);

    // Made once assistive technology listens or asks.
    AccessibleDrawing& Drawing() {
        if (FDrawing == nullptr)
            FDrawing = new AccessibleDrawing(*this, [this](FigureList& Into) { return List(Into); });
        return *FDrawing;
    }

    // After each paint: the shapes are listed again only once a reader wants them.
    void Painted() {
        if (FDrawing != nullptr)
            FDrawing->Painted();
    }

    // Where a reader listens, what a Repaint lists every figure into as it records them, which costs
    // much less than running the handler again; none while nobody listens.
    FigureList* Listing() { return QAccessible::isActive() ? &Drawing().Listing() : nullptr; }

    // After each Repaint, which is how a program shows what it changed: where a reader listens, what
    // changed is announced at once, of the figures Listed where the Repaint listed them. With nobody
    // listening, this costs a test.
    void Repainted(bool Listed) {
        if (QAccessible::isActive())
            Drawing().Repainted(Listed);
        else
            Painted();
    }

protected:
    void paintEvent(QPaintEvent* Event) override {
        QPainter Painter(this);
        PaintArea(Painter, Event->region());
    }

    // Qt grabs the mouse for this widget on any press, so releases arrive here even outside it.
    void mousePressEvent(QMouseEvent* Event) override {
        const QPointF At = PositionOn(*this, *Event);
        FOwner.MouseDown(ButtonOf(Event->button()), ShiftOf(*Event), PixelOf(At.x()), PixelOf(At.y()));
    }

    // Qt reports a double click's second press here instead of as a press.
    void mouseDoubleClickEvent(QMouseEvent* Event) override {
        TShiftState Shift = ShiftOf(*Event);
        Shift.Include(TShiftStateFlag::ssDouble);
        const QPointF At = PositionOn(*this, *Event);
        FOwner.MouseDown(ButtonOf(Event->button()), Shift, PixelOf(At.x()), PixelOf(At.y()));
    }

    void mouseReleaseEvent(QMouseEvent* Event) override {
        const QPointF At = PositionOn(*this, *Event);
        FOwner.MouseUp(ButtonOf(Event->button()), ShiftOf(*Event), PixelOf(At.x()), PixelOf(At.y()));
    }

private:
    // A paint event: Repaint's own writes what the canvas recorded; any other runs OnPaint.
    void PaintArea(QPainter& Painter, const QRegion& Region);

    // Every figure the handler draws, wherever it lies, into Into; not while the area paints.
    bool List(FigureList& Into) {
        if (PaintSession::Lent(FOwner.Canvas))
            return false;
        PaintSession Listing(FOwner.Canvas, Into);
        RunOnPaint(FOwner, Listing);
        return Listing.Listed();
    }

    TPaintBox& FOwner;
    // A child, so that it goes with the widget.
    AccessibleDrawing* FDrawing{};
};

namespace {

TPaintBox::Widget& AreaOf(TPaintBox& Box) {
    return static_cast<TPaintBox::Widget&>(WidgetOf(Box));
}

} // namespace

TPaintBox::TPaintBox(TComponentKey, TControl& AParent)
    : TControl(&AParent, Holding(std::make_unique<TPaintBox::Widget>(*this, ParentWidget(&AParent)))) {}

TColor TPaintBox::Color() const {
    return FParentColor ? TControl::Color() : FColor;
}

// Choosing a colour of its own ends following the form's.
void TPaintBox::SetColor(TColor AColor) {
    FColor = AColor;
    FParentColor = false;
}

// The handler runs first with nothing written, so that what changed is known before Qt is asked for a
// paint of just that; the paint event that follows writes the recorded figures there.
void TPaintBox::Repaint() {
    QWidget& Area = WidgetOf(*this);
    // As Qt's own repaint leaves an area alone that is hidden or is being painted.
    if (!Area.isVisible() || !Area.updatesEnabled() || PaintSession::Lent(Canvas))
        return;
    const OnScreen Now{ToTRect(Area.rect()), Area.devicePixelRatioF()};
    const bool OnScreenKnown = FOnScreen && FOnScreen->Box == Now.Box && FOnScreen->Ratio == Now.Ratio;
    FOnScreen.reset();
    QRegion Changed;
    bool Listed = false;
    {
        PaintSession Comparison(Canvas, Now.Box, AreaOf(*this).Listing());
        RunOnPaint(*this, Comparison);
        if (!Comparison.HoldsAll()) {
            // Out of memory for the figures, and nothing written yet: the handler runs again, in a paint
            // of the whole area that draws directly what it cannot record.
            Area.repaint();
            AreaOf(*this).Repainted(false);
            return;
        }
        Listed = Comparison.Listed();
        if (!OnScreenKnown)
            Changed = Area.rect();
        else
            for (const TRect& Box : Comparison.Changed().Boxes())
                Changed += ToQRect(Widened(Box, MarginAt(Now.Ratio), Now.Box));
    }
    if (Changed.isEmpty()) {
        FOnScreen = Now;
        AreaOf(*this).Repainted(Listed);
        return;
    }
    FOnScreenOnceWritten = Now;
    ShowOpaque(PaintSession::StartsOpaque(Canvas, Now.Box));
    Area.repaint(Changed);
    // Where Qt did not paint (a window not exposed yet), it paints later, and OnPaint draws then.
    FOnScreenOnceWritten.reset();
    // Once the pixels are there, so that a reader sent to a new shape finds it drawn.
    AreaOf(*this).Repainted(Listed);
}

void PaintTo(TPaintBox& Box, QImage& Image, const TRect& Clip, Rendering How) {
    QPainter Painter(&Image);
    AreaOf(Box).Paint(Painter, Clip, How);
}

// Where the area is opaque, Qt paints nothing under it, and the paint lays what Qt would have there
// under a drawing that does not cover it.
void TPaintBox::Widget::PaintArea(QPainter& Painter, const QRegion& Region) {
    std::optional<QBrush> Backdrop;
    if (testAttribute(Qt::WA_OpaquePaintEvent))
        Backdrop = BackdropOf(*this);
    const QBrush* Under = Backdrop ? &*Backdrop : nullptr;
    if (!FOwner.FOnScreenOnceWritten) {
        const TPaintBox::OnScreen Now{ToTRect(rect()), devicePixelRatioF()};
        const bool HeldAll = Paint(Painter, ToTRect(Region.boundingRect()), Rendering::Chosen, Under);
        // For the next paint: Qt need not fill under a drawing that starts by covering the whole area.
        FOwner.ShowOpaque(HeldAll && PaintSession::StartsOpaque(FOwner.Canvas, Now.Box));
        // A paint of the whole area that recorded every figure left on screen just what the canvas holds,
        // so the next Repaint need only write what changes. After a paint of a part, the canvas holds only
        // the figures that reach into that part.
        if (HeldAll && QRegion(rect()).subtracted(Region).isEmpty())
            FOwner.FOnScreen = Now;
        return;
    }
    const TPaintBox::OnScreen Now = *std::exchange(FOwner.FOnScreenOnceWritten, std::nullopt);
    const int Margin = MarginAt(Now.Ratio);
    bool Written = false;
    Dispatch([&] {
        if (Region.rectCount() > RectanglesWrittenApart)
            PaintSession::WriteRecorded(FOwner.Canvas, Painter,
                                        Widened(ToTRect(Region.boundingRect()), Margin, Now.Box), Under);
        else
            for (const QRect& Part : Region)
                PaintSession::WriteRecorded(FOwner.Canvas, Painter, Widened(ToTRect(Part), Margin, Now.Box),
                                            Under);
        Written = true;
    });
    if (Written)
        FOwner.FOnScreen = Now;
}

// Anything that paints other than Repaint leaves the screen, or an image, showing what only that paint
// knows.
bool TPaintBox::Widget::Paint(QPainter& Painter, const TRect& ClipRect, Rendering How,
                              const QBrush* Backdrop) {
    FOwner.FOnScreen.reset();
    bool HeldAll = false;
    {
        PaintSession Session(FOwner.Canvas, Painter, ClipRect, How);
        if (Backdrop != nullptr)
            Session.SetBackdrop(*Backdrop);
        RunOnPaint(FOwner, Session);
        HeldAll = Session.HoldsAll();
    }
    Painted();
    return HeldAll;
}

void TPaintBox::ShowOpaque(bool Opaque) {
    WidgetOf(*this).setAttribute(Qt::WA_OpaquePaintEvent, Opaque);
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
