#pragma once

// A drawing made again through the program's window: for checks and measurements that compare a window
// with a replay of its drags, painted by the replay's own drawing area.
#include "frmMainFrm.h"

#include <vector>

// One drag of a drawing: its two corners and the two lists' indices at its release.
struct Drag {
    TPoint Start;
    TPoint End;
    int Kind;
    int Colour;
};

// Makes the drawing through the window's own handlers, on a window that is not shown (so that no
// release repaints).
void Draw(TMainFrm& Form, const std::vector<Drag>& Drawing);
