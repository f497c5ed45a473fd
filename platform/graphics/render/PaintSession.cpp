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
void FillUnder(QPainter& Painter, const TRect& Clip, const RecordedFigure* First, const QBrush& Backdrop) {
    if (First == nullptr || !CoversOpaquely(*First, Clip))
        Painter.fillRect(ToQRect(Clip), Backdrop);
}

const RecordedFigure* FirstOf(const FigureList& Figures) {
    return Figures.empty() ? nullptr : &Figures.front();
}

void Write(QPainter& Painter, const TRect& Clip, const Overdraw& Weight, TCanvas::Memory& Memory,
           Rendering How) {
    const std::optional<ImageTarget> Image = ImageTarget::Of(Painter, Clip);
    const ImageTarget* Straight = Image ? &*Image : nullptr;
    // Only opaque figures straight into the image touch nothing but their own rows of it.
    std::size_t Count = Weight.Opaque ? Stripes::For(Straight, Clip, Weight.Pixels, Memory.Threads) : 1;
    const FigureList* Figures = &Memory.Figures;
    if (Count > 1) {
        try {
            Memory.Shared.assign(Memory.Figures.begin(), Memory.Figures.end());
            Figures = &Memory.Shared;
        } catch (const std::bad_alloc&) {
            Count = 1;
        }
    }
    if (ChoosePath(Weight, Clip, How, Straight != nullptr) == Path::NewestFirst) {
        try {
            Memory.Newest.Write(Painter, Straight, Clip, *Figures, Count, Memory.Threads);
            return;
        } catch (const std::bad_alloc&) {
            // Whatever was written holds its final colour, so writing every figure in order over it
            // leaves the pixels that writing them in order alone would.
        }
    }
    Memory.Oldest.WriteAll(Painter, Straight, Clip, *Figures, Count, Memory.Threads);
}

// Whether the canvas has memory to record in, made by its first paint that records.
bool HasMemory(std::unique_ptr<TCanvas::Memory>& Memory) {
    try {
        if (!Memory)
            Memory = std::make_unique<TCanvas::Memory>();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

Path ChoosePath(const Overdraw& Weight, const TRect& Clip, Rendering How, bool Straight) {
    if (!Weight.Opaque || Weight.Count == 0)
        return Path::OldestFirst;
    if (How == Rendering::NewestFirst)
        return Path::NewestFirst;
    const std::int64_t Layers = Straight ? NewestFirstLayersStraight : NewestFirstLayersPainted;
    return Weight.Pixels > Layers * PixelCount(Clip) ? Path::NewestFirst : Path::OldestFirst;
}

PaintSession::PaintSession(TCanvas& Canvas, QPainter& Painter, const TRect& ClipRect, Rendering How)
    : FCanvas(Canvas), FPainter(&Painter), FListing(nullptr), FClipRect(ClipRect), FHow(How),
      FMode(How == Rendering::Discarded ? Mode::RecordToDrop : Mode::RecordToWrite) {
    // Every figure is made of filled rectangles.
    FPainter->setPen(Qt::NoPen);
    if (FHow == Rendering::OldestFirst || !HasMemory(MemoryOf(FCanvas)))
        StartWritingAsTheyCome();
    else
        MemoryOf(FCanvas)->Figures.clear();
    LentTo(FCanvas) = this;
}

// Without memory to record in, nothing is recorded, and the paint says so.
PaintSession::PaintSession(TCanvas& Canvas, const TRect& ClipRect, FigureList* Listing)
    : FCanvas(Canvas), FPainter(nullptr), FListing(Listing), FClipRect(ClipRect), FHow(Rendering::Chosen),
      FMode(HasMemory(MemoryOf(Canvas)) ? Mode::Compare : Mode::Done) {
    if (FListing != nullptr)
        FListing->clear();
    if (FMode == Mode::Compare)
        FLast = MemoryOf(FCanvas)->Figures;
    LentTo(FCanvas) = this;
}

PaintSession::PaintSession(TCanvas& Canvas, FigureList& Listing)
    : FCanvas(Canvas), FPainter(nullptr),
      FListing(&Listing), FClipRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, FHow(Rendering::Chosen),
      FMode(Mode::List) {
    Listing.clear();
    LentTo(FCanvas) = this;
}

PaintSession::~PaintSession() {
    LentTo(FCanvas) = nullptr;
    try {
        Finish();
    } catch (...) {
        // Only a paint that nobody finished gets here; what could not be written stays unwritten, and
        // the next paint starts afresh.
    }
}

void PaintSession::DrawAsTheModeSays(const RecordedFigure& Figure) {
    switch (FMode) {
    case Mode::Compare:
        try {
            CompareInPlace(Figure);
        } catch (const std::bad_alloc&) {
            FMode = Mode::Done;
            FLast = {};
            return;
        }
        PassBy(Figure);
        return;
    case Mode::RecordToWrite:
    case Mode::RecordToDrop:
        try {
            // A paint that writes at once replaces the list, and needs only what decides how to write.
            MemoryOf(FCanvas)->Figures.push_back(Figure);
            FWeight.Add(Figure, FClipRect);
            return;
        } catch (const std::bad_alloc&) {
            // Out of memory for the record: what it holds of this paint is written now, in order, and so
            // is the rest.
            StartWritingAsTheyCome();
            for (const RecordedFigure& Recorded : MemoryOf(FCanvas)->Figures)
                WriteNow(Recorded);
        }
        break;
    case Mode::List:
        PassBy(Figure);
        return;
    case Mode::WriteAsTheyCome:
        break;
    case Mode::Done:
        return;
    }
    WriteNow(Figure);
}

// Over the last paint's figures, so that knowing what changed costs no second list.
void PaintSession::CompareInPlace(const RecordedFigure& Figure) {
    FigureList& Figures = MemoryOf(FCanvas)->Figures;
    if (FCount == Figures.size()) {
        FLast = {};
        Figures.emplace_back(Figure);
        FChanged.Add(Figure.Box(), FClipRect);
    } else if (RecordedFigure& Old = Figures[FCount]; FDiffers || Old != Figure) {
        FDiffers = true;
        FLast = {};
        FChanged.Add(Old.Box(), FClipRect);
        FChanged.Add(Figure.Box(), FClipRect);
        Old = Figure;
    }
    ++FCount;
}

void PaintSession::List(const RecordedFigure& Figure) {
    try {
        FListing->push_back(Figure);
    } catch (const std::bad_alloc&) {
        FListing = nullptr;
    }
}

void PaintSession::Finish() {
    const Mode Was = std::exchange(FMode, Mode::Done);
    FLast = {};
    switch (Was) {
    case Mode::Compare: {
        FigureList& Figures = MemoryOf(FCanvas)->Figures;
        for (std::size_t Index = FCount; Index < Figures.size(); ++Index)
            FChanged.Add(Figures[Index].Box(), FClipRect);
        Figures.resize(FCount);
        FHoldsAll = true;
        return;
    }
    case Mode::RecordToWrite:
        FHoldsAll = true;
        LayBackdrop(FirstOf(MemoryOf(FCanvas)->Figures));
        Write(*FPainter, FClipRect, FWeight, *MemoryOf(FCanvas), FHow);
        return;
    case Mode::RecordToDrop:
        MemoryOf(FCanvas)->Figures.clear();
        return;
    case Mode::List:
        FHoldsAll = true;
        return;
    case Mode::WriteAsTheyCome:
        // A paint of no figures still lays what lies under them.
        LayBackdrop(nullptr);
        return;
    case Mode::Done:
        return;
    }
}

void PaintSession::StartWritingAsTheyCome() {
    FMode = Mode::WriteAsTheyCome;
    FImage = ImageTarget::Of(*FPainter, FClipRect);
}

void PaintSession::WriteNow(const RecordedFigure& Figure) {
    LayBackdrop(&Figure);
    FOldest.Write(*FPainter, FImage ? &*FImage : nullptr, FClipRect, Figure);
}

void PaintSession::LayBackdrop(const RecordedFigure* First) {
    if (FBackdrop)
        FillUnder(*FPainter, FClipRect, First, *std::exchange(FBackdrop, std::nullopt));
}

void PaintSession::WriteRecorded(TCanvas& Canvas, QPainter& Painter, const TRect& Clip,
                                 const QBrush* Backdrop) {
    if (MemoryOf(Canvas) == nullptr)
        return;
    Painter.setPen(Qt::NoPen);
    const FigureList& Figures = MemoryOf(Canvas)->Figures;
    if (Backdrop != nullptr)
        FillUnder(Painter, Clip, FirstOf(Figures), *Backdrop);
    // A release's box is small, and the record may hold every figure ever drawn: those that miss the box
    // are left out of the weighing, as a recording paint leaves out those that miss its clip.
    Overdraw Weight;
    for (const RecordedFigure& Figure : Figures)
        if (Reaches(Figure, Clip))
            Weight.Add(Figure, Clip);
    Write(Painter, Clip, Weight, *MemoryOf(Canvas), Rendering::Chosen);
}

bool PaintSession::StartsOpaque(const TCanvas& Canvas, const TRect& Box) {
    return MemoryOf(Canvas) != nullptr && !MemoryOf(Canvas)->Figures.empty() &&
           CoversOpaquely(MemoryOf(Canvas)->Figures.front(), Box);
}
