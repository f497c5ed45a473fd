#pragma once

#include "graphics/Canvas.h"
#include "graphics/render/Damage.h"
#include "graphics/render/FigureList.h"
#include "graphics/render/ImageTarget.h"
#include "graphics/render/NewestFirst.h"
#include "graphics/render/OldestFirst.h"
#include "graphics/render/Rendering.h"
#include "graphics/render/Workers.h"

#include <QBrush>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

class QPainter;

// What a canvas keeps from one paint to the next. It keeps the figures of its last paint, so that the
// next can tell which of its own differ. It keeps the writers' storage, which a paint allocates nothing
// from once it has grown.
struct TCanvas::Memory {
    FigureList Figures;
    NewestFirst Newest;
    OldestFirst Oldest;
    // For sharing out a paint of a large clip.
    Workers Threads;
    // Figures as the threads read them. The next paint's recording then writes memory that only this
    // thread has read: had the threads read Figures itself, each figure recorded would wait on the other
    // processors to give up their copies.
    FigureList Shared;
};

// What a paint that a canvas is lent to reaches of the canvas; a nested class of the canvas, so it alone
// does.
class TCanvas::Lending {
protected:
    static Lending*& LentTo(TCanvas& Canvas) { return Canvas.FLending; }
    static bool IsLent(const TCanvas& Canvas) { return Canvas.FLending != nullptr; }
    static std::unique_ptr<Memory>& MemoryOf(TCanvas& Canvas) { return Canvas.FMemory; }
    static const Memory* MemoryOf(const TCanvas& Canvas) { return Canvas.FMemory.get(); }
};

// What decides how a paint's figures are written: the pixels they cover inside the clip, overlaps
// counted again, and whether every colour is opaque. The fill that starts a paint by covering the clip
// is its background, which every way writes once: it is no figure to weigh.
struct Overdraw {
    std::int64_t Pixels{};
    std::size_t Count{};
    bool Opaque{true};

    // Inline: it runs for every figure of every paint.
    void Add(const RecordedFigure& Figure, const TRect& Clip) {
        if (Count++ != 0 || !CoversOpaquely(Figure, Clip))
            Pixels += PixelCount(Intersection(Figure.Box(), Clip));
        Opaque = Opaque && IsOpaque(Figure);
    }
};

// The layers of figures over the clip, the background not counted, above which writing newest first
// pays. Below them, the oldest-first pass writes little more than the newest-first walk, at less cost a
// pixel. Rows straight into the image cost so little a pixel that only a deep pile pays for the walk.
// Through the painter, each pixel not written saves a fill's share, but the walk's runs must be
// gathered and merged first.
inline constexpr std::int64_t NewestFirstLayersStraight = 5;
inline constexpr std::int64_t NewestFirstLayersPainted = 3;

// The two ways a recorded paint's figures are written, each giving the pixels of the other.
enum class Path { NewestFirst, OldestFirst };

// The chooser, for figures written into Clip straight into the image or (Straight false) through the
// painter. It takes oldest first wherever a figure is translucent, since that must be blended over what
// lies under it, in order. It takes newest first where How asks for it, or where the figures pile up
// more than the layers above over the clip.
Path ChoosePath(const Overdraw& Weight, const TRect& Clip, Rendering How, bool Straight);

// Lends a canvas to its control for the length of one paint: while it lives, the canvas hands it its
// figures, within the clip rectangle, and it records them or writes them through a painter. The canvas
// takes over the painter's pen and brush.
class PaintSession final : public TCanvas::Lending {
public:
    PaintSession(TCanvas& Canvas, QPainter& Painter, const TRect& ClipRect,
                 Rendering How = Rendering::Chosen);
    // A paint that compares its figures with the canvas's record of the last paint, taking each one's
    // place there, and writes none: for a control that needs to know what changed before it asks for
    // pixels. WriteRecorded writes them afterwards. Where Listing is given, it also
    // lists there every figure the handler draws, in the clip or not, as the paint below does.
    PaintSession(TCanvas& Canvas, const TRect& ClipRect, FigureList* Listing = nullptr);
    // A paint that lists into Listing every figure the handler draws, wherever it lies, and writes
    // nothing: what the drawing holds, as opposed to what is in view. Its clip is the whole plane, so
    // that the canvas leaves no figure out; the canvas's own record is left as it was.
    PaintSession(TCanvas& Canvas, FigureList& Listing);
    // Finishes the paint if Finish has not, leaving out only what could not be written.
    ~PaintSession();

    PaintSession(const PaintSession&) = delete;
    PaintSession& operator=(const PaintSession&) = delete;

    // Whether the canvas is lent to a paint now.
    static bool Lent(const TCanvas& Canvas) { return IsLent(Canvas); }

    const TRect& ClipRect() const { return FClipRect; }

    // Takes a figure that lies at least partly inside the clip: recorded, or written at once where the
    // paint writes figures as they come. If the record cannot grow, the paint writes what it recorded
    // and goes on writing each figure as it comes. Inline for what a Repaint's compare meets at almost
    // every figure, the same figure as the last paint's at its place, which then costs a comparison.
    void Draw(const RecordedFigure& Figure) {
        if (FCount < FLast.size() && FLast[FCount] == Figure) {
            ++FCount;
            PassBy(Figure);
            return;
        }
        DrawAsTheModeSays(Figure);
    }
    // Takes a figure that misses the clip: only a paint that lists has a use for it.
    void PassBy(const RecordedFigure& Figure) {
        if (FListing != nullptr)
            List(Figure);
    }

    // What the painter has under the clip where the platform leaves it unpainted: Backdrop is laid over
    // the clip before the first figure is written, unless that figure is an opaque fill of the whole
    // clip, so that every pixel is painted whatever the handler draws. Given before any figure.
    void SetBackdrop(const QBrush& Backdrop) { FBackdrop = Backdrop; }

    // Writes every figure recorded so far; the paint takes no figure after it.
    void Finish();

    // After Finish: whether the canvas holds every figure of this paint, in order, and nothing else.
    bool HoldsAll() const { return FHoldsAll; }
    // After Finish, of a paint given a listing: whether it holds every figure the handler drew, in order.
    bool Listed() const { return FListing != nullptr && FHoldsAll; }
    // After Finish, where HoldsAll: within the clip, the boxes where this paint's figures may differ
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
    // What the paint does with each figure it is given.
    enum class Mode : std::uint8_t {
        // Compares each figure with the last paint's at its place and takes that place, noting where
        // they differ; writes nothing.
        Compare,
        // Records, to write them all once the last is known.
        RecordToWrite,
        // Records, to drop them all: what the figures cost before any pixel is written, for measuring.
        RecordToDrop,
        // Lists every figure, and does nothing else.
        List,
        // Writes each at once, oldest first.
        WriteAsTheyCome,
        // Takes no more: finished, or a comparison that ran out of memory.
        Done,
    };

    void DrawAsTheModeSays(const RecordedFigure& Figure);
    void CompareInPlace(const RecordedFigure& Figure);
    // Out of memory, the listing is given up, and the paint goes on without it.
    void List(const RecordedFigure& Figure);
    void StartWritingAsTheyCome();
    void WriteNow(const RecordedFigure& Figure);
    // Lays the backdrop, once, under the figures that First (or null, for none) starts.
    void LayBackdrop(const RecordedFigure* First);

    TCanvas& FCanvas;
    // None where the paint compares or lists.
    QPainter* FPainter;
    // Where the paint lists, the caller's list; none once it could not grow.
    FigureList* FListing;
    TRect FClipRect;
    Rendering FHow;
    Mode FMode;
    // Where the paint compares and every figure so far was the last paint's at its place, the last
    // paint's figures, which it overwrites in place as it goes. Emptied at the first figure that differs,
    // at the first added, which may move them, and when the paint stops taking figures.
    std::span<const RecordedFigure> FLast;
    // How many of the last paint's figures a comparison has gone past, and whether one of them differed.
    std::size_t FCount{};
    bool FDiffers{};
    bool FHoldsAll{};
    Damage FChanged;
    Overdraw FWeight;
    // For figures written as they come: the painter's image, where the rows may go straight into it.
    std::optional<ImageTarget> FImage;
    OldestFirst FOldest;
    std::optional<QBrush> FBackdrop;
};
