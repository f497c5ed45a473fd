#include "controls/drawing/AccessibleDrawing.h"

#include "controls/widget/ScreenPixels.h"
#include "graphics/render/ColorToQt.h"
#include "graphics/render/FigureRows.h"
#include "graphics/render/RectToQt.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// Past this many shapes come or gone at once, only the count's change is announced: each would be a signal
// on the bus, and a reader would not speak them all.
constexpr std::size_t AnnouncedOneByOne = 16;

// The handler's first figure is its background where it fills the whole area; it is no shape.
bool IsBackground(const RecordedFigure& First, const TRect& Area) {
    return First.Kind == FigureKind::Fill && Contains(First.Box(), Area);
}

// The layer's own name of a colour, without its prefix, or its value where it has none. The desktop's
// colours are left out: once drawn they are values, and the value is what was drawn.
QString ColorName(QRgb Color) {
    for (const TColorName& Entry : ColorNames) {
        const auto Value = static_cast<std::uint32_t>(Entry.Color);
        if ((Value & 0xFF000000) == 0 && PlainRgb(Value) == qRgb(qRed(Color), qGreen(Color), qBlue(Color)))
            return QString::fromLatin1(Entry.Name.substr(2).data(),
                                       static_cast<qsizetype>(Entry.Name.size() - 2));
    }
    return QString::asprintf("#%02X%02X%02X", qRed(Color), qGreen(Color), qBlue(Color));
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

// Whether the figure has a pixel of its own, outline or inside, at column X of row Y.
bool Covers(const RecordedFigure& Shape, std::int64_t X, std::int64_t Y, std::vector<std::int64_t>& Starts) {
    if (X < Shape.Left || X >= Shape.Right || Y < Shape.Top || Y >= Shape.Bottom)
        return false;
    const FigureRow Row = FigureRows(Shape, Y, Y + 1, Starts).At(Y);
    return X >= Row.Start && X < Row.End;
}

// What a point of the drawing offers as a cell of the area's table: Qt's bridge reads a cell's
// place in the table without asking whether there is a cell, so every answer to the table is one.
class DrawingCell : public AccessibleLeaf, public QAccessibleTableCellInterface {
public:
    explicit DrawingCell(AccessibleDrawing& Drawing) : AccessibleLeaf(Drawing.Area()), FDrawing(&Drawing) {}

    void* interface_cast(QAccessible::InterfaceType Type) override {
        return Type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this)
                                                       : nullptr;
    }
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

protected:
    QPointer<AccessibleDrawing> FDrawing;
};

// One shape as assistive technology sees it: a graphic, which the AT-SPI bridge gives as an image, the
// role a screen reader speaks by its name and description. It keeps only its index, so that it stays
// valid while the drawing keeps that shape, and is no longer once the drawing has gone.
class AccessibleShape final : public DrawingCell {
public:
    AccessibleShape(AccessibleDrawing& Drawing, std::size_t Index) : DrawingCell(Drawing), FIndex(Index) {}

    std::size_t Index() const { return FIndex; }
    const AccessibleDrawing* Drawing() const { return FDrawing.data(); }

    bool isValid() const override { return FDrawing && FDrawing->Holds(FIndex); }
    int rowIndex() const override { return static_cast<int>(FIndex); }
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
    QRect rect() const override { return isValid() ? FDrawing->ScreenRect(FIndex) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    // A shape out of view is still the drawing's, but not on screen.
    QAccessible::State state() const override {
        QAccessible::State State;
        State.invisible = !isValid() || !FDrawing->Area().isVisible();
        State.offscreen = !State.invisible && !FDrawing->InView(FIndex);
        return State;
    }

private:
    std::size_t FIndex;
};

// The drawing area where no shape covers it, as the answer to what is under a point there. A reader
// that finds nothing under the pointer looks at every shape in turn instead, which with many shapes
// takes seconds a move. It is the area itself to a reader, but none of its children.
class AccessibleUncovered final : public DrawingCell {
public:
    using DrawingCell::DrawingCell;

    bool isValid() const override { return FDrawing != nullptr; }
    int rowIndex() const override { return -1; }
    QString text(QAccessible::Text What) const override {
        QAccessibleInterface* Area = parent();
        return Area == nullptr ? QString() : Area->text(What);
    }
    QRect rect() const override {
        QAccessibleInterface* Area = parent();
        return Area == nullptr ? QRect() : Area->rect();
    }
    QAccessible::Role role() const override { return QAccessible::Canvas; }
    QAccessible::State state() const override {
        QAccessibleInterface* Area = parent();
        return Area == nullptr ? QAccessible::State() : Area->state();
    }
};

void Announce(QAccessibleInterface* Interface, QAccessible::Event What) {
    QAccessibleEvent Event(Interface, What);
    QAccessible::updateAccessibility(&Event);
}

} // namespace

AccessibleDrawing::AccessibleDrawing(QWidget& Area, std::function<bool(FigureList&)> List)
    : QObject(&Area), FArea(Area), FList(std::move(List)) {}

// Qt's cache owns the interfaces it was given; once the application has gone, so has every use of them.
AccessibleDrawing::~AccessibleDrawing() {
    if (QCoreApplication::instance() == nullptr)
        return;
    for (const QAccessible::Id Id : FIds)
        if (Id != 0)
            QAccessible::deleteAccessibleInterface(Id);
    if (FUncovered != 0)
        QAccessible::deleteAccessibleInterface(FUncovered);
}

QAccessibleInterface* AccessibleDrawing::Uncovered() {
    if (FUncovered == 0)
        FUncovered = QAccessible::registerAccessibleInterface(new AccessibleUncovered(*this));
    return QAccessible::accessibleInterface(FUncovered);
}

void AccessibleDrawing::Repainted(bool Listed) {
    FListed = false;
    if (FArea.isVisible() && (Listed || FList(FListing)))
        Take(true);
}

// Only a shown area is listed: its handler may rely on what its program makes before the window shows.
// A listing that cannot be made, in a paint or out of memory, leaves the shapes as they were.
void AccessibleDrawing::List(bool Announcing) {
    if (!FListed && FArea.isVisible() && FList(FListing))
        Take(Announcing);
}

void AccessibleDrawing::Take(bool Announcing) {
    FListed = true;
    const std::size_t First =
        !FListing.empty() && IsBackground(FListing.front(), ToTRect(FArea.rect())) ? 1 : 0;
    const std::size_t Count = FListing.size() - First;
    const std::size_t Before = Shapes();
    const auto Was = FFigures.begin() + static_cast<std::ptrdiff_t>(FShapesFrom);
    const std::size_t Same = static_cast<std::size_t>(
        std::mismatch(Was, FFigures.end(), FListing.begin() + static_cast<std::ptrdiff_t>(First),
                      FListing.end())
            .first -
        Was);
    if (Same == Before && Same == Count)
        return;
    // Those gone are announced while they are still there, which the bridge needs to name them.
    const bool OneByOne = Announcing && std::max(Before, Count) - Same <= AnnouncedOneByOne;
    for (std::size_t Index = std::min(Before, FIds.size()); Index-- > Same;)
        Forget(Index, OneByOne);
    std::swap(FFigures, FListing);
    FShapesFrom = First;
    if (!Announcing)
        return;
    // Announced only now, since the bridge asks the area how many it holds.
    if (OneByOne)
        for (std::size_t Index = Same; Index < Count; ++Index)
            ::Announce(Child(static_cast<int>(Index)), QAccessible::ObjectCreated);
    if (Count != Before) {
        ::Announce(QAccessible::queryAccessibleInterface(&FArea), QAccessible::NameChanged);
        // A reader keeps the name of the uncovered area as it last heard it, as it does the area's.
        if (FUncovered != 0)
            ::Announce(QAccessible::accessibleInterface(FUncovered), QAccessible::NameChanged);
    }
    Say(FArea, ShapesChanged(Count - Same, Count > Same ? Name(Count - 1) : QString(), Before - Same, Count));
}

void AccessibleDrawing::Forget(std::size_t Index, bool Announcing) {
    const QAccessible::Id Id = std::exchange(FIds[Index], 0);
    if (Id == 0)
        return;
    if (Announcing)
        ::Announce(QAccessible::accessibleInterface(Id), QAccessible::ObjectDestroyed);
    QAccessible::deleteAccessibleInterface(Id);
}

int AccessibleDrawing::Count() {
    List(QAccessible::isActive());
    return static_cast<int>(std::min<std::size_t>(Shapes(), INT_MAX));
}

QAccessibleInterface* AccessibleDrawing::Child(int Index) {
    if (Index < 0 || Index >= Count())
        return nullptr;
    const auto At = static_cast<std::size_t>(Index);
    if (FIds.size() <= At)
        FIds.resize(At + 1, 0);
    if (FIds[At] == 0)
        FIds[At] = QAccessible::registerAccessibleInterface(new AccessibleShape(*this, At));
    return QAccessible::accessibleInterface(FIds[At]);
}

int AccessibleDrawing::IndexOf(const QAccessibleInterface* Child) const {
    const auto* Shape = dynamic_cast<const AccessibleShape*>(Child);
    return Shape != nullptr && Shape->Drawing() == this && Holds(Shape->Index())
               ? static_cast<int>(Shape->Index())
               : -1;
}

// Newest first, as the pixels are stacked: the first shape found with a pixel there is the one seen.
QAccessibleInterface* AccessibleDrawing::ChildAt(QPoint Screen) {
    const QPointF At = LocalPixels(FArea, Screen);
    const auto X = static_cast<std::int64_t>(std::floor(At.x()));
    const auto Y = static_cast<std::int64_t>(std::floor(At.y()));
    if (X < 0 || Y < 0 || X >= FArea.width() || Y >= FArea.height())
        return nullptr;
    std::vector<std::int64_t> Starts;
    for (std::size_t Index = static_cast<std::size_t>(Count()); Index-- > 0;)
        if (Covers(Shape(Index), X, Y, Starts))
            return Child(static_cast<int>(Index));
    return Uncovered();
}

QString AccessibleDrawing::Name(std::size_t Index) const {
    const RecordedFigure& Shape = this->Shape(Index);
    return ColorName(Shape.Brush) + QLatin1Char(' ') + KindName(Shape.Kind);
}

QString AccessibleDrawing::Description(std::size_t Index) const {
    const RecordedFigure& Shape = this->Shape(Index);
    return QStringLiteral("%1 by %2 pixels at %3, %4")
        .arg(static_cast<qint64>(Shape.Right) - Shape.Left)
        .arg(static_cast<qint64>(Shape.Bottom) - Shape.Top)
        .arg(Shape.Left)
        .arg(Shape.Top);
}

QRect AccessibleDrawing::ScreenRect(std::size_t Index) const {
    const RecordedFigure& Shape = this->Shape(Index);
    return ScreenPixels(FArea, ToQRect(Shape.Box()));
}

bool AccessibleDrawing::InView(std::size_t Index) const {
    return Overlap(Shape(Index).Box(), ToTRect(FArea.rect()));
}

AccessibleArea::AccessibleArea(QWidget* Area, AccessibleDrawing* Drawing)
    : AccessibleWidget(Area, QAccessible::Canvas), FDrawing(Drawing) {}

void* AccessibleArea::interface_cast(QAccessible::InterfaceType Type) {
    if (Type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return AccessibleWidget::interface_cast(Type);
}

QString AccessibleArea::text(QAccessible::Text What) const {
    QString Text = AccessibleWidget::text(What);
    if (What != QAccessible::Name || !FDrawing)
        return Text;
    const QString Count = ShapeCount(FDrawing->Count());
    return Text.isEmpty() ? Count : Text + QStringLiteral(", ") + Count;
}

int AccessibleArea::childCount() const {
    return FDrawing ? FDrawing->Count() : 0;
}

QAccessibleInterface* AccessibleArea::child(int Index) const {
    return FDrawing ? FDrawing->Child(Index) : nullptr;
}

int AccessibleArea::indexOfChild(const QAccessibleInterface* Child) const {
    return FDrawing ? FDrawing->IndexOf(Child) : -1;
}

QAccessibleInterface* AccessibleArea::childAt(int X, int Y) const {
    return FDrawing ? FDrawing->ChildAt({X, Y}) : nullptr;
}

QAccessibleInterface* AccessibleArea::cellAt(int Row, int Column) const {
    QAccessibleInterface* Cell = Column == 0 && FDrawing ? FDrawing->Child(Row) : nullptr;
    return Cell != nullptr || !FDrawing ? Cell : FDrawing->Uncovered();
}

// "No shapes" rather than the name alone, so that an empty area is announced as empty and not as unknown.
QString ShapeCount(int Count) {
    if (Count == 0)
        return QStringLiteral("no shapes");
    return Count == 1 ? QStringLiteral("1 shape") : QStringLiteral("%1 shapes").arg(Count);
}

QString ShapesChanged(std::size_t Added, const QString& Newest, std::size_t Gone, std::size_t Count) {
    const QString Now = ShapeCount(static_cast<int>(std::min<std::size_t>(Count, INT_MAX)));
    if (Added == 1)
        return Newest + QStringLiteral(", ") + Now;
    if (Added > 1)
        return QStringLiteral("%1 and %2 more, ").arg(Newest).arg(Added - 1) + Now;
    if (Gone > 0)
        return ShapeCount(static_cast<int>(std::min<std::size_t>(Gone, INT_MAX))) +
               QStringLiteral(" removed, ") + Now;
    return {};
}
