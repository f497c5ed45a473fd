#pragma once

#include "graphics/Rect.h"

#include <QRect>

// The layer's rectangles in Qt's terms and back: Qt's keep a width and a height where ours keep the far
// sides. Both sides of a box given here must fit Qt's int.
inline QRect ToQRect(const TRect& Box) {
    return {Box.Left, Box.Top, Box.Right - Box.Left, Box.Bottom - Box.Top};
}

inline TRect ToTRect(const QRect& Box) {
    return {Box.left(), Box.top(), Box.left() + Box.width(), Box.top() + Box.height()};
}
