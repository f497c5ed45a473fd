#pragma once

#include "graphics/render/DisplayList.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

class QWidget;
class TCanvas;

// What assistive technology is told of a paint box's drawing: the figures of the last paint that
// recorded the whole area, each a child of the area's accessible canvas, and what changes. A child's
// interface is made only when a reader asks for it, or when its arrival is announced to one.
class AccessibleDrawing final : public QObject {
public:
    // Record, when called, has the canvas record a paint of the whole area without writing it, for a
    // reader that asks while the canvas holds only part of one; it reports back through Recorded or
    // Unheard. Whole says whether the canvas already holds such a record.
    AccessibleDrawing(QWidget& Area, const TCanvas& Canvas, std::function<void()> Record, bool Whole);
    ~AccessibleDrawing() override;

    // After each record of the canvas while assistive technology listens: Whole where it holds every
    // figure of the whole area; Same, of a comparison, how many figures at its start are unchanged.
    void Recorded(bool Whole, std::size_t Same);
    // After a record that nobody listened to.
    void Unheard(bool Whole);

    // The shapes, oldest first; brought up to date first where the canvas recorded unheard.
    int Count();
    QAccessibleInterface* Child(int Index);
    int IndexOf(const QAccessibleInterface* Child) const;
    // The newest shape whose box holds the point, in screen coordinates.
    QAccessibleInterface* ChildAt(QPoint Global);

    // What a shape's interface tells; Index is within the count.
    QString Name(std::size_t Index) const;
    QString Description(std::size_t Index) const;
    QRect ScreenRect(std::size_t Index) const;
    bool Holds(std::size_t Index) const { return Index < FShapes.size(); }
    QWidget& Area() const { return FArea; }

    // How many shapes' interfaces are alive: for checks that none is made before it is asked for.
    std::size_t Made() const { return FMade; }

private:
    void Update();
    // Takes the canvas's record as the shapes, telling what changed where Announce; Same is how many
    // shapes at the start are known to be unchanged.
    void Take(bool Announce, std::size_t Same);
    void Forget(std::size_t Index, bool Announce);

    QWidget& FArea;
    const TCanvas& FCanvas;
    std::function<void()> FRecord;
    DisplayList FShapes;
    // By a shape's index, its interface's id, or 0 where none is made.
    std::vector<QAccessible::Id> FIds;
    std::size_t FMade{};
    // Whether the record before the shapes starts with the background.
    std::size_t FFirst{};
    // Whether the shapes are those of the last whole record.
    bool FCurrent{};
    // Whether the canvas's record is the shapes, after FFirst: then a comparison's count of unchanged
    // figures counts unchanged shapes too.
    bool FMatches{};
    // Whether the canvas's record is of the whole area.
    bool FWhole{};
    bool FUpdating{};
};

// The drawing area as a canvas whose children are its shapes, and whose name says how many it holds.
class AccessibleCanvas final : public QAccessibleWidget {
public:
    AccessibleCanvas(QWidget* Area, AccessibleDrawing* Drawing);

    QString text(QAccessible::Text What) const override;
    int childCount() const override;
    QAccessibleInterface* child(int Index) const override;
    int indexOfChild(const QAccessibleInterface* Child) const override;
    QAccessibleInterface* childAt(int X, int Y) const override;

    const AccessibleDrawing* Drawing() const { return FDrawing.data(); }

private:
    QPointer<AccessibleDrawing> FDrawing;
};

// The words for a drawing's count of shapes, as the canvas's name ends with them.
QString ShapeCount(int Count);
