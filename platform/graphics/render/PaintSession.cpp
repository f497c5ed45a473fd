#include "graphics/render/PaintSession.h"

#include "graphics/render/RectToQt.h"
#include "graphics/render/Stripes.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace {

// Fills Clip with Backdrop unless First, the first figure written there (null for none), covers it.
void FillUnder(QPainter& Painter, const TRect& Clip, const DisplayItem* First, const QBrush& Backdrop) {
    if (First == nullptr || !CoversOpaquely(*First, Clip))
        Painter.fillRect(ToQRect(Clip), Backdrop);
}

const DisplayItem* FirstOf(const DisplayList& Items) {
    return Items.empty() ? nullptr : &Items.front();
}

void Write(QPainter& Painter, const TRect& Clip, const Overdraw& Figures, CanvasMemory& Memory,
           Rendering How) {
    const std::optional<ImageTarget> Image = ImageTarget::Of(Painter, Clip);
    const ImageTarget* Straight = Image ? &*Image : nullptr;
    // Only opaque figures straight into the image touch nothing but their own rows of it.
    std::size_t Count = Figures.Opaque ? Stripes::For(Straight, Clip, Figures.Pixels, Memory.Threads) : 1;
    const DisplayList* Items = &Memory.Items;
    if (Count > 1) {
        try {
            Memory.Shared.assign(Memory.Items.begin(), Memory.Items.end());
            Items = &Memory.Shared;
        } catch (const std::bad_alloc&) {
            Count = 1;
        }
    }
    if (ChoosePath(Figures, Clip, How, Straight != nullptr) == Path::NewestFirst) {
        try {
            Memory.Newest.Write(Painter, Straight, Clip, *Items, Count, Memory.Threads);
            return;
        } catch (const std::bad_alloc&) {
            // Whatever was written holds its final colour, so writing every figure in order over it
            // leaves the pixels that writing them in order alone would.
        }
    }
    Memory.Oldest.WriteAll(Painter, Straight, Clip, *Items, Count, Memory.Threads);
}

// Whether the canvas has memory to record in, made by its first paint that records.
bool HasMemory(std::unique_ptr<CanvasMemory>& Memory) {
    try {
        if (!Memory)
            Memory = std::make_unique<CanvasMemory>();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

Path ChoosePath(const Overdraw& Figures, const TRect& Clip, Rendering How, bool Straight) {
    if (!Figures.Opaque || Figures.Count == 0)
        return Path::OldestFirst;
    if (How == Rendering::NewestFirst)
        return Path::NewestFirst;
    const std::int64_t Layers = Straight ? NewestFirstLayersStraight : NewestFirstLayersPainted;
    return Figures.Pixels > Layers * PixelCount(Clip) ? Path::NewestFirst : Path::OldestFirst;
}

PaintSession::PaintSession(TCanvas& Canvas, QPainter& Painter, const TRect& ClipRect, Rendering How)
    : FCanvas(Canvas), FPainter(&Painter), FListing(nullptr), FClipRect(ClipRect), FHow(How),
      FMode(How == Rendering::Discarded ? Mode::Discard : Mode::Record) {
    // Every figure is made of filled rectangles.
    FPainter->setPen(Qt::NoPen);
    if (FHow == Rendering::OldestFirst || !HasMemory(FCanvas.FMemory))
        StartWritingAsTheyCome();
    else
        FCanvas.FMemory->Items.clear();
    FCanvas.FSession = this;
}

// Without memory to record in, nothing is recorded, and the paint says so.
PaintSession::PaintSession(TCanvas& Canvas, const TRect& ClipRect, DisplayList* Listing)
    : FCanvas(Canvas), FPainter(nullptr), FListing(Listing), FClipRect(ClipRect), FHow(Rendering::Chosen),
      FMode(HasMemory(Canvas.FMemory) ? Mode::Compare : Mode::Done) {
    if (FListing != nullptr)
        FListing->clear();
    if (FMode == Mode::Compare)
        FLast = FCanvas.FMemory->Items;
    FCanvas.FSession = this;
}

PaintSession::PaintSession(TCanvas& Canvas, DisplayList& Listing)
    : FCanvas(Canvas), FPainter(nullptr),
      FListing(&Listing), FClipRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, FHow(Rendering::Chosen),
      FMode(Mode::List) {
    Listing.clear();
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

void PaintSession::DrawAsTheModeSays(const DisplayItem& Item) {
    switch (FMode) {
    case Mode::Compare:
        try {
            RecordInPlace(Item);
        } catch (const std::bad_alloc&) {
            FMode = Mode::Done;
            return;
        }
        PassBy(Item);
        return;
    case Mode::Record:
    case Mode::Discard:
        try {
            // A paint that writes at once replaces the list, and needs only what decides how to write.
            FCanvas.FMemory->Items.push_back(Item);
            FFigures.Add(Item, FClipRect);
            return;
        } catch (const std::bad_alloc&) {
            // Out of memory for the record: what it holds of this paint is written now, in order, and so
            // is the rest.
            StartWritingAsTheyCome();
            for (const DisplayItem& Recorded : FCanvas.FMemory->Items)
                WriteNow(Recorded);
        }
        break;
    case Mode::List:
        PassBy(Item);
        return;
    case Mode::AsTheyCome:
        break;
    case Mode::Done:
        return;
    }
    WriteNow(Item);
}

// Over the last paint's figures, so that knowing what changed costs no second list.
void PaintSession::RecordInPlace(const DisplayItem& Item) {
    DisplayList& Items = FCanvas.FMemory->Items;
    if (FCount == Items.size()) {
        FLast = {};
        Items.emplace_back(Item);
        FChanged.Add(Item.Box(), FClipRect);
    } else if (DisplayItem& Old = Items[FCount]; FDiffers || Old != Item) {
        FDiffers = true;
        FChanged.Add(Old.Box(), FClipRect);
        FChanged.Add(Item.Box(), FClipRect);
        Old = Item;
    }
    ++FCount;
}

void PaintSession::List(const DisplayItem& Item) {
    try {
        FListing->push_back(Item);
    } catch (const std::bad_alloc&) {
        FListing = nullptr;
    }
}

void PaintSession::Finish() {
    const Mode Was = std::exchange(FMode, Mode::Done);
    switch (Was) {
    case Mode::Compare: {
        DisplayList& Items = FCanvas.FMemory->Items;
        for (std::size_t Index = FCount; Index < Items.size(); ++Index)
            FChanged.Add(Items[Index].Box(), FClipRect);
        Items.resize(FCount);
        FRecorded = true;
        return;
    }
    case Mode::Record:
        FRecorded = true;
        LayBackdrop(FirstOf(FCanvas.FMemory->Items));
        Write(*FPainter, FClipRect, FFigures, *FCanvas.FMemory, FHow);
        return;
    case Mode::Discard:
        FCanvas.FMemory->Items.clear();
        return;
    case Mode::List:
        FRecorded = true;
        return;
    case Mode::AsTheyCome:
        // A paint of no figures still lays what lies under them.
        LayBackdrop(nullptr);
        return;
    case Mode::Done:
        return;
    }
}

void PaintSession::StartWritingAsTheyCome() {
    FMode = Mode::AsTheyCome;
    FImage = ImageTarget::Of(*FPainter, FClipRect);
}

void PaintSession::WriteNow(const DisplayItem& Item) {
    LayBackdrop(&Item);
    FOldest.Write(*FPainter, FImage ? &*FImage : nullptr, FClipRect, Item);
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
    const DisplayList& Items = Canvas.FMemory->Items;
    if (Backdrop != nullptr)
        FillUnder(Painter, Clip, FirstOf(Items), *Backdrop);
    // A release's box is small, and the record may hold every figure ever drawn: those that miss the box
    // are left out of the weighing, as a recording paint leaves out those that miss its clip.
    Overdraw Figures;
    for (const DisplayItem& Item : Items)
        if (Reaches(Item, Clip))
            Figures.Add(Item, Clip);
    Write(Painter, Clip, Figures, *Canvas.FMemory, Rendering::Chosen);
}

bool PaintSession::StartsOpaque(const TCanvas& Canvas, const TRect& Box) {
    return Canvas.FMemory && !Canvas.FMemory->Items.empty() &&
           CoversOpaquely(Canvas.FMemory->Items.front(), Box);
}
