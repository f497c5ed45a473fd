#pragma once

#include "controls/Control.h"

#include <QWidget>

// The widget behind a control, for the layer itself and for tests that drive it as a user would.
QWidget& WidgetOf(const TControl& Control);
