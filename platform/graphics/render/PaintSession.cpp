#include "render/PaintSession.h"

#include "render/DirectPath.h"
#include "render/ImageTarget.h"
#include "render/Stripes.h"

#include <QPainter>

#include <new>
#include <utility>

namespace {

// Whether Item alone paints every pixel of Clip.
bool CoversOpaquely(const DisplayItem& Item, const TRect& Clip) {
    const TRect Box = Item.Box();
    return Item.Shape == DisplayItem::Kind::Fill && qAlpha(Item.Inside) == 255 && Box.Left <= Clip.Left &&
           Box.Top <= Clip.Top && Box.Right >= Clip.Right && Box.Bottom >= Clip.Bottom;
}

// Fills Clip with Backdrop unless First, the first figure written there (null for none), covers it.
void FillUnder(QPainter& Painter, const TRect& Clip, const DisplayItem* First, const QBrush& Backdrop) {
    if (First == nullptr || !CoversOpaquely(*First, Clip))
        Painter.fillRect(QRect(Clip.Left, Clip.Top, Clip.Right - Clip.Left, Clip.Bottom - Clip.Top),
                         Backdrop);
}

bool SameFigure(const DisplayItem& A, const DisplayItem& B) {
    return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom &&
           A.Inside == B.Inside && A.Outline == B.Outline && A.Shape == B.Shape;
}

// A translucent figure must be blended over what lies under it, in order. Otherwise writing newest
// first pays once the figures cover the clip more than about twice over where the painter fills them,
// and six times over where they go straight into its image: below that, the oldest-first replay writes
// little more than the newest-first pass, at less cost a pixel.
bool NewestFirstPays(const Coverings& Figures, const TRect& Clip, Rendering How, bool Straight) {
    if (!Figures.Opaque || Figures.Area == 0)
        return false;
    if (How == Rendering::NewestFirst)
        return true;
    return Figures.Area > (Straight ? 6 : 2) * ((std::int64_t{Clip.Right} - Clip.Left) *
                                                (std::int64_t{Clip.Bottom} - Clip.Top));
}

void Write(QPainter& Painter, const TRect& Clip, const Coverings& Figures, CanvasMemory& Memory,
           Rendering How, DirectPath& Direct) {
    const std::optional<ImageTarget> Image = ImageTarget::Of(Painter, Clip);
    const ImageTarget* Straight = Image ? &*Image : nullptr;
    // Only opaque figures straight into the image touch nothing but their own rows of it.
    std::size_t Count = Figures.Opaque ? Stripes::For(Straight, Clip, Figures.Area, Memory.Threads) : 1;
    const DisplayList* Items = &Memory.Items;
    if (Count > 1) {
        try {
            Memory.Shared.assign(Memory.Items.begin(), Memory.Items.end());
            Items = &Memory.Shared;
        } catch (const std::bad_alloc&) {
            Count = 1;
        }
    }
    if (NewestFirstPays(Figures, Clip, How, Straight != nullptr)) {
        try {
            Memory.Writer.Write(Painter, Straight, Clip, *Items, Count, Memory.Threads);
            return;
        } catch (const std::bad_alloc&) {
            // Whatever was written holds its final colour, so drawing every figure in order over it
            // leaves the pixels that drawing them in order alone would.
        }
    }
    const auto DrawAll = [&](const TRect& Part) {
        for (const DisplayItem& Recorded : *Items)
            if (Overlap(Recorded.Box(), Part))
                DrawDirect(Painter, Straight, Part, Recorded, Direct);
    };
    if (Count == 1)
        DrawAll(Clip);
    else
        Memory.Threads.Share(Count, [&](std::size_t Index) { DrawAll(Stripes::Of(Clip, Index, Count)); });
}

} // namespace

PaintSession::PaintSession(TCanvas& Canvas, QPainter& Painter, const TRect& ClipRect, Rendering How)
    : FCanvas(Canvas), FPainter(&Painter), FClipRect(ClipRect), FHow(How) {
    // Every figure is made of filled rectangles.
    FPainter->setPen(Qt::NoPen);
    if (FHow != Rendering::Direct) {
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

PaintSession::PaintSession(TCanvas& Canvas, const TRect& ClipRect)
    : FCanvas(Canvas), FPainter(nullptr), FClipRect(ClipRect), FHow(Rendering::Chosen) {
    try {
        if (!FCanvas.FMemory)
            FCanvas.FMemory = std::make_unique<CanvasMemory>();
        FRecording = FCanvas.FMemory.get();
    } catch (const std::bad_alloc&) {
        // Nothing is recorded, and the paint says so.
    }
    FCanvas.FSession = this;
}

PaintSession::~PaintSession() {
    FCanvas.FSession = nullptr;
    try {
        Finish();
    } catch (...) {
        // Only a paint that nobody finished gets here; what could not be written stays unwritten, and
        // the next paint starts afresh.
    }
}

void PaintSession::Draw(const DisplayItem& Item) {
    if (FRecording != nullptr) {
        try {
            if (FPainter != nullptr) {
                // A paint that writes at once replaces the list, and needs only what decides how to write.
                FRecording->Items.push_back(Item);
                FFigures.Add(Item, FClipRect);
            } else {
                RecordInPlace(Item);
            }
            return;
        } catch (const std::bad_alloc&) {
            // Out of memory for the record: what it holds of this paint is drawn now, in order, and so
            // is the rest.
            const CanvasMemory& Memory = *std::exchange(FRecording, nullptr);
            if (FPainter != nullptr)
                for (const DisplayItem& Recorded : Memory.Items)
                    DrawNow(Recorded);
        }
    }
    if (FPainter != nullptr)
        DrawNow(Item);
}

// Over the last paint's figures, so that knowing what changed costs no second list.
void PaintSession::RecordInPlace(const DisplayItem& Item) {
    DisplayList& Items = FRecording->Items;
    if (FCount == Items.size()) {
        Items.emplace_back(Item);
        FChanged.Add(Item.Box(), FClipRect);
    } else if (DisplayItem& Old = Items[FCount]; FDiffers || !SameFigure(Old, Item)) {
        FDiffers = true;
        FChanged.Add(Old.Box(), FClipRect);
        FChanged.Add(Item.Box(), FClipRect);
        Old = Item;
    }
    ++FCount;
}

void PaintSession::Finish() {
    if (FRecording == nullptr) {
        // Drawn directly: a paint of no figures still lays what lies under them.
        if (FPainter != nullptr && FHow != Rendering::Discarded)
            LayBackdrop(nullptr);
        return;
    }
    CanvasMemory& Memory = *std::exchange(FRecording, nullptr);
    if (FPainter == nullptr) {
        for (std::size_t Index = FCount; Index < Memory.Items.size(); ++Index)
            FChanged.Add(Memory.Items[Index].Box(), FClipRect);
        Memory.Items.resize(FCount);
    }
    if (FHow == Rendering::Discarded) {
        Memory.Items.clear();
        return;
    }
    FRecorded = true;
    if (FPainter != nullptr) {
        LayBackdrop(Memory.Items.empty() ? nullptr : &Memory.Items.front());
        Write(*FPainter, FClipRect, FFigures, Memory, FHow, FDirect);
    }
}

void PaintSession::LayBackdrop(const DisplayItem* First) {
    if (FBackdrop)
        FillUnder(*FPainter, FClipRect, First, *std::exchange(FBackdrop, std::nullopt));
}

void PaintSession::WriteRecorded(TCanvas& Canvas, QPainter& Painter, const TRect& Clip,
                                 const QBrush* Backdrop) {
    if (!Canvas.FMemory)
        return;
    Painter.setPen(Qt::NoPen);
    if (Backdrop != nullptr)
        FillUnder(Painter, Clip, Canvas.FMemory->Items.empty() ? nullptr : &Canvas.FMemory->Items.front(),
                  *Backdrop);
    Coverings Figures;
    for (const DisplayItem& Item : Canvas.FMemory->Items)
        Figures.Add(Item, Clip);
    Write(Painter, Clip, Figures, *Canvas.FMemory, Rendering::Chosen, Canvas.FMemory->Direct);
}

void PaintSession::DrawNow(const DisplayItem& Item) {
    LayBackdrop(&Item);
    if (!FImage)
        FImage = ImageTarget::Of(*FPainter, FClipRect);
    DrawDirect(*FPainter, *FImage ? &**FImage : nullptr, FClipRect, Item, FDirect);
}

bool PaintSession::StartsOpaque(const TCanvas& Canvas, const TRect& Box) {
    return Canvas.FMemory && !Canvas.FMemory->Items.empty() &&
           CoversOpaquely(Canvas.FMemory->Items.front(), Box);
}
