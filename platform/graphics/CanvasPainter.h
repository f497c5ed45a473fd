#pragma once

#include "Canvas.h"
#include "DisplayList.h"
#include "NewestFirst.h"
#include "PaintersOrder.h"
#include "Rendering.h"

#include <QRect>

#include <vector>

class QPainter;

// What a canvas keeps from one paint to the next, so that a paint allocates nothing once these have
// grown to its size.
struct CanvasMemory {
    DisplayList Items;
    NewestFirst Writer;
};

// Lends a painter to a canvas for the length of one paint: while it lives, the canvas draws through
// the painter, within the clip rectangle. The canvas takes over the painter's pen and brush.
class CanvasPainter {
public:
    CanvasPainter(TCanvas& Canvas, QPainter& Painter, const TRect& ClipRect,
                  Rendering How = Rendering::Chosen);
    // Finishes the paint if Finish has not, leaving out only what could not be written.
    ~CanvasPainter();

    CanvasPainter(const CanvasPainter&) = delete;
    CanvasPainter& operator=(const CanvasPainter&) = delete;

    const TRect& ClipRect() const { return FClipRect; }

    // Takes a figure that lies at least partly inside the clip: recorded, or drawn at once where the
    // paint draws directly. If the record cannot grow, the paint draws what it recorded and goes on
    // directly.
    void Draw(const DisplayItem& Item);

    // Writes every figure recorded so far; from then on the canvas draws directly.
    void Finish();

private:
    void DrawNow(const DisplayItem& Item);
    bool NewestFirstPays(const DisplayList& Items) const;

    TCanvas& FCanvas;
    QPainter& FPainter;
    TRect FClipRect;
    Rendering FHow;
    // The canvas's memory while this paint records into it.
    CanvasMemory* FRecording{};
    // Pixels the recorded figures cover inside the clip, overlaps counted again.
    std::int64_t FArea{};
    bool FOpaque{true};
    DirectDrawing FDirect;
};
