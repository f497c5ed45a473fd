#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

// A widget of the layer's as assistive technology sees it: Qt's own account of a widget, but with its
// place in the screen's pixels (ScreenPixels.h), which is where a reader looks for the pointer. Qt's
// bridge hands the place over as the interface gives it, so a scaled screen needs no more than this.
class AccessibleWidget : public QAccessibleWidget {
public:
    AccessibleWidget(QWidget* Widget, QAccessible::Role Role) : QAccessibleWidget(Widget, Role) {}

    QRect rect() const override;
};

// An object a reader meets that is no widget, though it belongs to one: it has no children, and its
// parent is its owner's interface. It stays safe to ask once the owner has gone.
class AccessibleLeaf : public QAccessibleInterface {
public:
    explicit AccessibleLeaf(QWidget& Owner) : FOwner(&Owner) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return FOwner ? FOwner->window()->windowHandle() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return FOwner ? QAccessible::queryAccessibleInterface(FOwner.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    bool OwnerLives() const { return FOwner != nullptr; }

private:
    QPointer<QWidget> FOwner;
};

// Says Text to a reader, as a notification of Near's window: the one kind of object a screen reader
// speaks wherever the focus is. Nothing shows on screen and the focus stays where it is. For callers
// that know a reader listens: the notification is made the first time.
void Say(QWidget& Near, const QString& Text);
