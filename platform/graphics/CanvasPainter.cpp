#include "CanvasPainter.h"

#include "PaintersOrder.h"

#include <QPainter>

#include <algorithm>
#include <new>
#include <utility>

CanvasPainter::CanvasPainter(TCanvas& Canvas, QPainter& Painter, const TRect& ClipRect, Rendering How)
    : FCanvas(Canvas), FPainter(Painter), FClipRect(ClipRect), FHow(How) {
    // Every figure is made of filled rectangles.
    FPainter.setPen(Qt::NoPen);
    if (FHow != Rendering::Immediate) {
        try {
            if (!FCanvas.FMemory)
                FCanvas.FMemory = std::make_unique<CanvasMemory>();
            FRecording = FCanvas.FMemory.get();
            FRecording->Items.clear();
        } catch (const std::bad_alloc&) {
            // Without memory to record in, the paint draws directly.
        }
    }
    FCanvas.FSession = this;
}

CanvasPainter::~CanvasPainter() {
    FCanvas.FSession = nullptr;
    try {
        Finish();
    } catch (...) {
        // Only a paint that nobody finished gets here; what could not be written stays unwritten, and
        // the next paint starts afresh.
    }
}

void CanvasPainter::Draw(const DisplayItem& Item) {
    if (FRecording != nullptr) {
        try {
            FRecording->Items.push_back(Item);
            const std::int64_t Width =
                std::min(Item.Right, FClipRect.Right) - std::int64_t{std::max(Item.Left, FClipRect.Left)};
            const std::int64_t Height =
                std::min(Item.Bottom, FClipRect.Bottom) - std::int64_t{std::max(Item.Top, FClipRect.Top)};
            FArea += Width * Height;
            FOpaque = FOpaque && qAlpha(Item.Inside) == 255 && qAlpha(Item.Outline) == 255;
            return;
        } catch (const std::bad_alloc&) {
            // Out of memory for the record: what it holds is drawn now, in order, and so is the rest.
            CanvasMemory& Memory = *std::exchange(FRecording, nullptr);
            for (const DisplayItem& Recorded : Memory.Items)
                DrawNow(Recorded);
            Memory.Items.clear();
        }
    }
    DrawNow(Item);
}

void CanvasPainter::Finish() {
    if (FRecording == nullptr)
        return;
    CanvasMemory& Memory = *std::exchange(FRecording, nullptr);
    if (FHow == Rendering::Discarded) {
        Memory.Items.clear();
        return;
    }
    if (NewestFirstPays(Memory.Items)) {
        try {
            Memory.Writer.Write(FPainter, FClipRect, Memory.Items);
            Memory.Items.clear();
            return;
        } catch (const std::bad_alloc&) {
            // Whatever was written holds its final colour, so drawing every figure in order over it
            // leaves the pixels that drawing them in order alone would.
        }
    }
    for (const DisplayItem& Recorded : Memory.Items)
        DrawNow(Recorded);
    Memory.Items.clear();
}

void CanvasPainter::DrawNow(const DisplayItem& Item) {
    DrawInPaintersOrder(FPainter, FClipRect, Item, FDirect);
}

// A translucent figure must be blended over what lies under it, in order. Otherwise writing newest
// first pays once the figures cover the clip more than about twice over: below that, the oldest-first
// replay writes little more than the newest-first pass, and with far fewer, larger fills.
bool CanvasPainter::NewestFirstPays(const DisplayList& Items) const {
    if (!FOpaque || Items.empty())
        return false;
    if (FHow == Rendering::NewestFirst)
        return true;
    const std::int64_t ClipArea =
        (std::int64_t{FClipRect.Right} - FClipRect.Left) * (std::int64_t{FClipRect.Bottom} - FClipRect.Top);
    return FArea > 2 * ClipArea;
}
