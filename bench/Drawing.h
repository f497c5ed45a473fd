#pragma once

#include "Replay.h"

#include <QImage>

#include <cstdint>
#include <vector>

// The kinds a drawing holds; the indices are the first list's.
enum class Kinds { Mixed, Ellipses, Rectangles };

// The boxes of a drawing: Smallest to Largest pixels each way, of the given kinds.
struct DrawingOptions {
    int Smallest{1};
    int Largest{200};
    Kinds Of{Kinds::Mixed};
    // Whether every box ends inside the area's right side, where others may run half a box past it.
    bool InsideRight{false};
};

// A fixed drawing of Count shapes for a Width x Height area: mixed colours, boxes dragged in any
// direction, some running out of the area. For one seed and one range of sizes, the drawings of all
// ellipses and of all rectangles have the mixed drawing's boxes and colours.
std::vector<Drag> MakeDrawing(int Count, int Width, int Height, std::uint32_t Seed = 20261222,
                              const DrawingOptions& Options = {});

// A fixed drawing of Count shapes of mixed kinds and colours whose boxes each run 1 to 50 pixels past
// all four sides of the area: every rectangle covers it all, every ellipse all but its corners.
std::vector<Drag> MakeCoveringDrawing(int Count, int Width, int Height, std::uint32_t Seed = 20261222);

// How many pixels the drawing's shapes cover inside the area, counted shape by shape as the canvas
// fills them (overlaps counted again): what drawing every figure oldest first writes.
std::int64_t CoveredPixels(const std::vector<Drag>& Drawing, int Width, int Height);

// How many pixels of the area at least one of the drawing's shapes covers.
std::int64_t VisiblePixels(const std::vector<Drag>& Drawing, int Width, int Height);
