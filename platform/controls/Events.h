#pragma once

#include "Mouse.h"
#include "Object.h"

#include <functional>

// A handler told only which object raised the event.
using TNotifyEvent = std::function<void(TObject& Sender)>;

// A handler for a mouse press or release: X and Y are in the control's client pixels, and may lie
// outside it when the control holds the mouse.
using TMouseEvent =
    std::function<void(TObject& Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
