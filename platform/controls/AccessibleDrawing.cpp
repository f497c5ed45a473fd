#include "controls/widget/AccessibleDrawing.h"

#include "graphics/render/ColorToQt.h"
#include "graphics/render/PaintSession.h"
#include "graphics/render/RectToQt.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// Past this many shapes come or gone at once, as when a resize brings many into view, only the count
// is told: a reader would not speak them all, and each would be a signal on the bus.
constexpr std::size_t ToldOneByOne = 16;

// The paint's first figure is its background where it fills the whole area; it is no shape.
std::size_t BackgroundOf(const DisplayList& Items, const TRect& Area) {
    return !Items.empty() && Items.front().Kind == FigureKind::Fill && Contains(Items.front().Box(), Area)
               ? 1
               : 0;
}

// The layer's own name of a colour, without its prefix, or its value where it has none. The desktop's
// colours are left out: once drawn they are values, and the value is what was drawn.
QString ColourName(QRgb Colour) {
    for (const TColorName& Entry : ColorNames) {
        const auto Value = static_cast<std::uint32_t>(Entry.Color);
        if ((Value & 0xFF000000) == 0 && PlainRgb(Value) == qRgb(qRed(Colour), qGreen(Colour), qBlue(Colour)))
            return QString::fromLatin1(Entry.Name.substr(2).data(),
                                       static_cast<qsizetype>(Entry.Name.size() - 2));
    }
    return QString::asprintf("#%02X%02X%02X", qRed(Colour), qGreen(Colour), qBlue(Colour));
}

QString KindName(FigureKind Kind) {
    switch (Kind) {
    case FigureKind::Ellipse:
        return QStringLiteral("ellipse");
    case FigureKind::Rectangle:
        return QStringLiteral("rectangle");
    case FigureKind::Fill:
        break;
    }
    return QStringLiteral("rectangle without outline");
}

// One shape as assistive technology sees it: a graphic, which the AT-SPI bridge gives as an image, the
// role a screen reader speaks by its name and description. It keeps only its index, so that it stays
// valid while the drawing keeps that shape, and is no longer once the drawing has gone.
class AccessibleShape final : public QAccessibleInterface {
public:
    AccessibleShape(AccessibleDrawing& Drawing, std::size_t Index) : FDrawing(&Drawing), FIndex(Index) {}

    std::size_t Index() const { return FIndex; }
    const AccessibleDrawing* Drawing() const { return FDrawing.data(); }

    bool isValid() const override { return FDrawing && FDrawing->Holds(FIndex); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return FDrawing ? FDrawing->Area().window()->windowHandle() : nullptr;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return FDrawing ? QAccessible::queryAccessibleInterface(&FDrawing->Area()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text What) const override {
        if (!isValid())
            return {};
        switch (What) {
        case QAccessible::Name:
            return FDrawing->Name(FIndex);
        case QAccessible::Description:
            return FDrawing->Description(FIndex);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return isValid() ? FDrawing->ScreenRect(FIndex) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override {
        QAccessible::State State;
        State.invisible = !isValid() || !FDrawing->Area().isVisible();
        return State;
    }

private:
    QPointer<AccessibleDrawing> FDrawing;
    std::size_t FIndex;
};

void Tell(QAccessibleInterface* Interface, QAccessible::Event What) {
    QAccessibleEvent Event(Interface, What);
    QAccessible::updateAccessibility(&Event);
}

} // namespace

AccessibleDrawing::AccessibleDrawing(QWidget& Area, const TCanvas& Canvas, std::function<void()> Record,
                                     bool Whole)
    : QObject(&Area), FArea(Area), FCanvas(Canvas), FRecord(std::move(Record)), FWhole(Whole) {}

// Qt's cache owns the interfaces it was given; once the application has gone, so has every use of them.
AccessibleDrawing::~AccessibleDrawing() {
    if (QCoreApplication::instance() == nullptr)
        return;
    for (const QAccessible::Id Id : FIds)
        if (Id != 0)
            QAccessible::deleteAccessibleInterface(Id);
}

void AccessibleDrawing::Recorded(bool Whole, std::size_t Same) {
    FWhole = Whole;
    if (!Whole) {
        FMatches = false;
        return;
    }
    // A count from a comparison with a record that was not the shapes says nothing of them.
    const std::size_t First = BackgroundOf(PaintSession::RecordOf(FCanvas), ToTRect(FArea.rect()));
    const bool Known = FCurrent && FMatches && First == FFirst;
    Take(true, Known && Same > First ? Same - First : 0);
}

void AccessibleDrawing::Unheard(bool Whole) {
    FWhole = Whole;
    FMatches = false;
    if (Whole)
        FCurrent = false;
}

// A reader may ask after records that nobody listened to: the shapes are brought up to date once, from
// the canvas's whole record, or from one made now where it holds only part.
void AccessibleDrawing::Update() {
    if (FCurrent || FUpdating)
        return;
    FUpdating = true;
    if (!FWhole && FRecord)
        FRecord();
    if (!FCurrent && FWhole)
        Take(QAccessible::isActive(), 0);
    FUpdating = false;
}

void AccessibleDrawing::Take(bool Announce, std::size_t Same) {
    const DisplayList& Items = PaintSession::RecordOf(FCanvas);
    const std::size_t First = BackgroundOf(Items, ToTRect(FArea.rect()));
    const std::size_t Count = Items.size() - First;
    const std::size_t Before = FShapes.size();
    const std::size_t Common = std::min(Before, Count);
    Same = std::min(Same, Common);
    while (Same < Common && FShapes[Same] == Items[First + Same])
        ++Same;
    // Those gone are told while they are still there, which the bridge needs to name them.
    const bool OneByOne = Announce && std::max(Before, Count) - Same <= ToldOneByOne;
    for (std::size_t Index = std::min(Before, FIds.size()); Index-- > Same;)
        Forget(Index, OneByOne);
    if (FIds.size() > Count)
        FIds.resize(Count);
    FShapes.resize(Count);
    std::copy(Items.begin() + static_cast<std::ptrdiff_t>(First + Same), Items.end(),
              FShapes.begin() + static_cast<std::ptrdiff_t>(Same));
    FFirst = First;
    FCurrent = FMatches = FWhole = true;
    // Told only now, since the bridge asks the canvas how many it holds.
    if (OneByOne)
        for (std::size_t Index = Same; Index < Count; ++Index)
            Tell(Child(static_cast<int>(Index)), QAccessible::ObjectCreated);
    if (Announce && Count != Before)
        Tell(QAccessible::queryAccessibleInterface(&FArea), QAccessible::NameChanged);
}

void AccessibleDrawing::Forget(std::size_t Index, bool Announce) {
    const QAccessible::Id Id = std::exchange(FIds[Index], 0);
    if (Id == 0)
        return;
    if (Announce)
        Tell(QAccessible::accessibleInterface(Id), QAccessible::ObjectDestroyed);
    QAccessible::deleteAccessibleInterface(Id);
    --FMade;
}

int AccessibleDrawing::Count() {
    Update();
    return static_cast<int>(std::min<std::size_t>(FShapes.size(), INT_MAX));
}

QAccessibleInterface* AccessibleDrawing::Child(int Index) {
    if (Index < 0 || Index >= Count())
        return nullptr;
    const auto At = static_cast<std::size_t>(Index);
    if (FIds.size() <= At)
        FIds.resize(At + 1, 0);
    if (FIds[At] == 0) {
        FIds[At] = QAccessible::registerAccessibleInterface(new AccessibleShape(*this, At));
        ++FMade;
    }
    return QAccessible::accessibleInterface(FIds[At]);
}

int AccessibleDrawing::IndexOf(const QAccessibleInterface* Child) const {
    const auto* Shape = dynamic_cast<const AccessibleShape*>(Child);
    return Shape != nullptr && Shape->Drawing() == this && Holds(Shape->Index())
               ? static_cast<int>(Shape->Index())
               : -1;
}

QAccessibleInterface* AccessibleDrawing::ChildAt(QPoint Global) {
    const QPoint At = FArea.mapFromGlobal(Global);
    for (std::size_t Index = static_cast<std::size_t>(Count()); Index-- > 0;)
        if (ToQRect(FShapes[Index].Box()).contains(At))
            return Child(static_cast<int>(Index));
    return nullptr;
}

QString AccessibleDrawing::Name(std::size_t Index) const {
    const DisplayItem& Shape = FShapes[Index];
    return ColourName(Shape.Brush) + QLatin1Char(' ') + KindName(Shape.Kind);
}

QString AccessibleDrawing::Description(std::size_t Index) const {
    const DisplayItem& Shape = FShapes[Index];
    return QStringLiteral("%1 by %2 pixels at %3, %4")
        .arg(static_cast<qint64>(Shape.Right) - Shape.Left)
        .arg(static_cast<qint64>(Shape.Bottom) - Shape.Top)
        .arg(Shape.Left)
        .arg(Shape.Top);
}

// In the coordinates Qt gives every widget's interface, so that a shape lies where its canvas does.
QRect AccessibleDrawing::ScreenRect(std::size_t Index) const {
    const DisplayItem& Shape = FShapes[Index];
    return {FArea.mapToGlobal(QPoint(Shape.Left, Shape.Top)),
            QSize(Shape.Right - Shape.Left, Shape.Bottom - Shape.Top)};
}

AccessibleCanvas::AccessibleCanvas(QWidget* Area, AccessibleDrawing* Drawing)
    : QAccessibleWidget(Area, QAccessible::Canvas), FDrawing(Drawing) {}

QString AccessibleCanvas::text(QAccessible::Text What) const {
    QString Text = QAccessibleWidget::text(What);
    if (What != QAccessible::Name || !FDrawing)
        return Text;
    const QString Count = ShapeCount(FDrawing->Count());
    return Text.isEmpty() ? Count : Text + QStringLiteral(", ") + Count;
}

int AccessibleCanvas::childCount() const {
    return FDrawing ? FDrawing->Count() : 0;
}

QAccessibleInterface* AccessibleCanvas::child(int Index) const {
    return FDrawing ? FDrawing->Child(Index) : nullptr;
}

int AccessibleCanvas::indexOfChild(const QAccessibleInterface* Child) const {
    return FDrawing ? FDrawing->IndexOf(Child) : -1;
}

QAccessibleInterface* AccessibleCanvas::childAt(int X, int Y) const {
    return FDrawing && rect().contains(X, Y) ? FDrawing->ChildAt({X, Y}) : nullptr;
}

// "No shapes" rather than the name alone, so that an empty area is told as empty and not as unknown.
QString ShapeCount(int Count) {
    if (Count == 0)
        return QStringLiteral("no shapes");
    return Count == 1 ? QStringLiteral("1 shape") : QStringLiteral("%1 shapes").arg(Count);
}
