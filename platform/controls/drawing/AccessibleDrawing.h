#pragma once

#include "controls/widget/AccessibleWidget.h"
#include "graphics/render/FigureList.h"

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

class QWidget;

// What assistive technology is told of a paint box's drawing: every figure its handler draws but the
// background, wherever it lies, each a child of the area's accessible interface, oldest first, and what
// changes. The figures are listed into a list of this drawing's own, by a repaint as it records them
// or by a run of the handler, so those out of view are still the drawing's; only they are not showing. A
// child's interface is made only when a reader asks for it, or when its arrival is announced to one.
class AccessibleDrawing final : public QObject {
public:
    // List has the area's handler draw into the list given; it says whether every figure is there. It
    // refuses while the area paints, and so whenever a question comes from within the handler.
    AccessibleDrawing(QWidget& Area, std::function<bool(FigureList&)> List);
    ~AccessibleDrawing() override;

    // After a paint that nobody listened to: the shapes are listed again when next asked for.
    void Painted() { FListed = false; }
    // For a repaint while a reader listens, to list every figure its handler draws into.
    FigureList& Listing() { return FListing; }
    // After that repaint: what changed is announced. Where Listed, the repaint listed the figures as it went;
    // otherwise they are listed now.
    void Repainted(bool Listed);

    // The shapes, oldest first; listed first where a paint may have changed them.
    int Count();
    QAccessibleInterface* Child(int Index);
    int IndexOf(const QAccessibleInterface* Child) const;
    // The newest shape with a pixel of its own at Screen, a point in the screen's pixels; where there is
    // none in the area, Uncovered.
    QAccessibleInterface* ChildAt(QPoint Screen);
    // The area where no shape covers it: none of its children, but what is under such a point.
    QAccessibleInterface* Uncovered();

    // What a shape's interface gives a reader; Index is within the count.
    QString Name(std::size_t Index) const;
    QString Description(std::size_t Index) const;
    QRect ScreenRect(std::size_t Index) const;
    // Whether a pixel of the shape lies within the area.
    bool InView(std::size_t Index) const;
    bool Holds(std::size_t Index) const { return Index < Shapes(); }
    QWidget& Area() const { return FArea; }

    // How many shapes' interfaces are alive: for checks that none is made before it is asked for.
    std::size_t Made() const {
        return static_cast<std::size_t>(
            std::count_if(FIds.begin(), FIds.end(), [](QAccessible::Id Id) { return Id != 0; }));
    }

private:
    // Lists the shapes where a paint may have changed them, announcing what changed where Announcing.
    void List(bool Announcing);
    // Takes FListing as the figures, announcing what changed where Announcing.
    void Take(bool Announcing);
    std::size_t Shapes() const { return FFigures.size() - FShapesFrom; }
    const RecordedFigure& Shape(std::size_t Index) const { return FFigures[FShapesFrom + Index]; }
    void Forget(std::size_t Index, bool Announcing);

    QWidget& FArea;
    std::function<bool(FigureList&)> FList;
    // What the handler drew at its last listing, the background first where it drew one.
    FigureList FFigures;
    // Where in FFigures the shapes start: 1 past a background, else 0.
    std::size_t FShapesFrom{};
    // What a listing draws into, to be compared with FFigures and then take its place; kept, so that a
    // listing allocates nothing once both have grown.
    FigureList FListing;
    // By a shape's index, its interface's id, or 0 where none is made.
    std::vector<QAccessible::Id> FIds;
    QAccessible::Id FUncovered{};
    // Whether FFigures is what the handler would draw now.
    bool FListed{};
};

// The drawing area, in the role of a canvas, whose children are its shapes, and whose name says how many it
// holds. It offers them as a table of one column too, a shape a row: a reader that looks for what is under
// the pointer asks a table once where it would otherwise ask every child in turn. Qt's bridge reads a cell
// without asking whether there is one, so a row that is no shape's is the uncovered area's.
class AccessibleArea final : public AccessibleWidget, public QAccessibleTableInterface {
public:
    AccessibleArea(QWidget* Area, AccessibleDrawing* Drawing);

    void* interface_cast(QAccessible::InterfaceType Type) override;
    QString text(QAccessible::Text What) const override;
    int childCount() const override;
    QAccessibleInterface* child(int Index) const override;
    int indexOfChild(const QAccessibleInterface* Child) const override;
    QAccessibleInterface* childAt(int X, int Y) const override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int Row, int Column) const override;
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return 1; }
    int rowCount() const override { return childCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    AccessibleDrawing* Drawing() const { return FDrawing.data(); }

private:
    QPointer<AccessibleDrawing> FDrawing;
};

// The words for a drawing's count of shapes, as the area's name ends with them.
QString ShapeCount(int Count);

// What is said once a repaint has changed the shapes: of those that came, Added, the newest named
// Newest; of those that went, Gone; and how many there are now, Count. Empty where none changed.
QString ShapesChanged(std::size_t Added, const QString& Newest, std::size_t Gone, std::size_t Count);
