#pragma once

// How the figures of one paint reach the pixels. Every way gives the same pixels as drawing each figure
// in turn, oldest first. A header of its own, so that a control can be asked for a paint of one kind
// without its users seeing the painter.
enum class Rendering {
    // Recorded, then written newest first or oldest first, whichever this paint's figures make cheaper.
    Chosen,
    // Recorded, then written newest first, each visible pixel once.
    NewestFirst,
    // Each figure written as it comes, oldest first, every pixel of every figure.
    OldestFirst,
    // Recorded and then dropped: what the figures cost before any pixel is written, for measuring.
    Discarded,
};
