#pragma once

#include "graphics/Canvas.h"
#include "graphics/Rendering.h"
#include "render/Damage.h"
#include "render/DirectPath.h"
#include "render/DisplayList.h"
#include "render/ImageTarget.h"
#include "render/NewestFirst.h"
#include "render/Workers.h"

#include <QBrush>
#include <QRect>
#include <QRgb>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

// What a canvas keeps from one paint to the next: the figures of its last paint, so that the next can
// tell which of its own differ, and storage that a paint allocates nothing from once it has grown.
struct CanvasMemory {
    DisplayList Items;
    NewestFirst Writer;
    // For writing Items again after the paint that recorded them has ended.
    DirectPath Direct;
    // For sharing out a paint of a large clip.
    Workers Threads;
    // Items as the threads read them. The next paint's recording then writes memory that only this thread
    // has read: where the threads had read Items itself, each figure recorded waited on the other
    // processors to give up their copies, and the paint's handler took twice as long.
    DisplayList Shared;
};

// What decides how a paint's figures are written: the pixels they cover inside the clip, overlaps
// counted again, and whether every colour is opaque.
struct Coverings {
    std::int64_t Area{};
    bool Opaque{true};

    // Inline: it runs for every figure of every paint.
    void Add(const DisplayItem& Item, const TRect& Clip) {
        const TRect Part = Intersection(Item.Box(), Clip);
        if (!IsEmpty(Part))
            Area += (std::int64_t{Part.Right} - Part.Left) * (std::int64_t{Part.Bottom} - Part.Top);
        Opaque = Opaque && qAlpha(Item.Inside) == 255 && qAlpha(Item.Outline) == 255;
    }
};

// Lends a canvas to its control for the length of one paint: while it lives, the canvas records its
// figures, within the clip rectangle, and writes them through a painter. The canvas takes over the
// painter's pen and brush.
class PaintSession {
public:
    PaintSession(TCanvas& Canvas, QPainter& Painter, const TRect& ClipRect,
                 Rendering How = Rendering::Chosen);
    // A paint that records its figures and writes none, for a control that needs to know what changed
    // before it asks for pixels: WriteRecorded writes them afterwards.
    PaintSession(TCanvas& Canvas, const TRect& ClipRect);
    // Finishes the paint if Finish has not, leaving out only what could not be written.
    ~PaintSession();

    PaintSession(const PaintSession&) = delete;
    PaintSession& operator=(const PaintSession&) = delete;

    // Whether the canvas is lent to a paint now.
    static bool Lent(const TCanvas& Canvas) { return Canvas.FSession != nullptr; }

    const TRect& ClipRect() const { return FClipRect; }

    // Takes a figure that lies at least partly inside the clip: recorded, or drawn at once where the
    // paint draws directly. If the record cannot grow, the paint draws what it recorded and goes on
    // directly.
    void Draw(const DisplayItem& Item);

    // What the painter has under the clip where the platform leaves it unpainted: Backdrop is laid over
    // the clip before the first figure is written, unless that figure is an opaque fill of the whole
    // clip, so that every pixel is painted whatever the handler draws. Given before any figure.
    void SetBackdrop(const QBrush& Backdrop) { FBackdrop = Backdrop; }

    // Writes every figure recorded so far; from then on the canvas draws directly.
    void Finish();

    // After Finish: whether the canvas holds every figure of this paint, in order, and nothing else.
    bool Recorded() const { return FRecorded; }
    // After Finish, where Recorded: within the clip, the boxes where this paint's figures may differ
    // from those the canvas held from its paint before. Those compared are figure by figure, in order:
    // from the first that differs on, every figure of either paint is in the damage.
    const Damage& Changed() const { return FChanged; }

    // Writes, cut to Clip, the figures that the canvas holds from its last paint, as that paint would
    // have written them there; over Backdrop, as SetBackdrop lays it, when one is given.
    static void WriteRecorded(TCanvas& Canvas, QPainter& Painter, const TRect& Clip,
                              const QBrush* Backdrop = nullptr);

    // Whether the figures that the canvas holds from its last paint start with an opaque fill of all of
    // Box, so that the platform need paint nothing under them there.
    static bool StartsOpaque(const TCanvas& Canvas, const TRect& Box);

private:
    void RecordInPlace(const DisplayItem& Item);
    void DrawNow(const DisplayItem& Item);
    // Lays the backdrop, once, under the figures that First (or null, for none) starts.
    void LayBackdrop(const DisplayItem* First);

    TCanvas& FCanvas;
    QPainter* FPainter;
    TRect FClipRect;
    Rendering FHow;
    // The canvas's memory while this paint records into it. Where the paint only records, its figures
    // overwrite the last paint's as they come, FCount of them so far, and those left over at the end
    // are dropped.
    CanvasMemory* FRecording{};
    std::size_t FCount{};
    bool FDiffers{};
    bool FRecorded{};
    Damage FChanged;
    Coverings FFigures;
    DirectPath FDirect;
    // The painter's image for figures drawn as they come, once the first one is.
    std::optional<std::optional<ImageTarget>> FImage;
    std::optional<QBrush> FBackdrop;
};
