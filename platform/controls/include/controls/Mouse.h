#pragma once

#include "objects/Set.h"

// The mouse button that a press or release concerns.
enum class TMouseButton { mbLeft, mbRight, mbMiddle, mbExtra1, mbExtra2 };

// The keys and mouse buttons held during a mouse event; ssDouble marks the second press of a double click.
enum class TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

using TShiftState = TSet<TShiftStateFlag>;
