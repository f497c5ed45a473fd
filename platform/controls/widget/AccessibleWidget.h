#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QRect>
#include <QString>

class QWidget;

// A widget of the layer's as assistive technology sees it: Qt's own account of a widget, but with its
// place in the screen's pixels (ScreenPixels.h), which is where a reader looks for the pointer. Qt's
// bridge hands the place over as the interface gives it, so a scaled screen needs no more than this.
class AccessibleWidget : public QAccessibleWidget {
public:
    AccessibleWidget(QWidget* Widget, QAccessible::Role Role) : QAccessibleWidget(Widget, Role) {}

    QRect rect() const override;
};

// Says Text to a reader, as a notification of Near's window: the one kind of object a screen reader
// speaks wherever the focus is. Nothing shows on screen and the focus stays where it is. For callers
// that know a reader listens: the notification is made the first time.
void Say(QWidget& Near, const QString& Text);
