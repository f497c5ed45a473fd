#include "graphics/render/NewestFirst.h"

#include "graphics/render/FigureRows.h"
#include "graphics/render/ImageTarget.h"
#include "graphics/render/Stripes.h"
#include "graphics/render/Workers.h"

#include <algorithm>
#include <optional>

void NewestFirst::WriteStripe(Stripe& Into, const ImageTarget* Image, const TRect& Clip,
                              const FigureList& Figures) {
    Coverage& FFree = Into.Free;
    FFree.Reset(Clip);
    if (!Image)
        Into.Runs.Reset(Clip);
    for (auto Figure = Figures.rbegin(); Figure != Figures.rend() && !FFree.Complete(); ++Figure) {
        if (!Reaches(*Figure, Clip))
            continue;
        const TRect Visible = Intersection(Figure->Box(), Clip);
        if (IsEmpty(Visible) || FFree.Hidden(Visible))
            continue;
        // Passing over the block rows of a figure of a few rows would save nothing.
        FFree.HeedLooks(Visible.Bottom - Visible.Top > 4);
        const std::int64_t Left = Visible.Left;
        const std::int64_t Right = Visible.Right;
        // Made only once some row of the figure may show.
        std::optional<FigureRows> Rows;
        const auto WriteRow = [&](std::int32_t Y) {
            // Most rows of an old figure lie under newer ones: the test is cheaper than an ellipse row.
            if (Figure->Kind == FigureKind::Ellipse && !FFree.Open(Y, Left, Right))
                return;
            if (!Rows)
                Rows.emplace(*Figure, Visible.Top, Visible.Bottom, Into.Starts);
            const FigureRow Row = Rows->At(Y);
            const auto Write = [&](std::int64_t From, std::int64_t To, QRgb Color) {
                if (From >= To)
                    return;
                if (Image)
                    Image->Fill(Y, From, To, Color);
                else
                    Into.Runs.Add(Y, static_cast<std::int32_t>(From), static_cast<std::int32_t>(To), Color);
            };
            FFree.Take(Y, std::max(Row.Start, Left), std::min(Row.End, Right),
                       [&](std::int64_t From, std::int64_t To) {
                           Write(From, std::min(To, Row.InsideStart), Figure->Pen);
                           Write(std::max(From, Row.InsideStart), std::min(To, Row.InsideEnd), Figure->Brush);
                           Write(std::max(From, Row.InsideEnd), To, Figure->Pen);
                       });
        };
        // A figure under newer ones is passed over a block row at a time, without a look at its rows.
        const Coverage::Blocks Columns = FFree.BlocksOf(Visible.Left, Visible.Right);
        for (std::int32_t Y = Visible.Top; Y < Visible.Bottom;) {
            const std::int32_t BlockRowEnd = std::min(FFree.BlockRowEnd(Y), Visible.Bottom);
            if (FFree.BlockRowTaken(Y, Columns)) {
                Y = BlockRowEnd;
                continue;
            }
            // The next open row may lie in a later block row, which the loop then looks at as a whole.
            for (Y = FFree.NextOpenRow(Y); Y < BlockRowEnd; Y = FFree.NextOpenRow(Y + 1))
                WriteRow(Y);
        }
    }
}

// Each stripe has a walk of its own over every figure, and writes only its own rows: the stripes' pixels
// are those of one walk over the whole clip.
void NewestFirst::Write(QPainter& Painter, const ImageTarget* Image, const TRect& Clip,
                        const FigureList& Figures, std::size_t Count, Workers& Threads) {
    if (FStripes.size() < Count)
        FStripes.resize(Count);
    if (Count == 1) {
        WriteStripe(FStripes.front(), Image, Clip, Figures);
        if (!Image)
            FStripes.front().Runs.WriteTo(Painter);
    } else {
        Threads.Share(Count, [&](std::size_t Index) {
            WriteStripe(FStripes[Index], Image, Stripes::Of(Clip, Index, Count), Figures);
        });
    }
    if (HeldBytes() > KeptBytes)
        FStripes = {};
}

std::size_t NewestFirst::HeldBytes() const {
    std::size_t Bytes = FStripes.capacity() * sizeof(Stripe);
    for (const Stripe& Each : FStripes)
        Bytes +=
            Each.Free.HeldBytes() + Each.Runs.HeldBytes() + Each.Starts.capacity() * sizeof(std::int64_t);
    return Bytes;
}
