#pragma once

#include "controls/Control.h"

#include <QWidget>

#include <memory>
#include <utility>

struct TWidgetHolder {
    std::unique_ptr<QWidget> Widget;

    static QWidget& Of(const TControl& Control) { return *Control.FWidget->Widget; }
};

// The widget behind a control, for the layer itself and for tests that drive it as a user would.
inline QWidget& WidgetOf(const TControl& Control) {
    return TWidgetHolder::Of(Control);
}

// The widget that a new child control of AParent is created in; none for a form.
inline QWidget* ParentWidget(TControl* AParent) {
    return AParent == nullptr ? nullptr : &WidgetOf(*AParent);
}

// Widget, held for the control that it is made for.
inline std::unique_ptr<TWidgetHolder> Holding(std::unique_ptr<QWidget> Widget) {
    return std::make_unique<TWidgetHolder>(TWidgetHolder{std::move(Widget)});
}
