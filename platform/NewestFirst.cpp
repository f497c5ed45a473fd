#include "NewestFirst.h"

#include "ImageTarget.h"

#include <algorithm>

void NewestFirst::Write(QPainter& Painter, const TRect& Clip, const DisplayList& Items) {
    FFree.Reset(Clip);
    // Straight into the image where it can be, since each pixel is written once and in no particular
    // order; otherwise gathered, so that the painter gets few and large fills.
    const std::optional<ImageTarget> Image = ImageTarget::Of(Painter);
    if (!Image)
        FRuns.Reset(Clip);
    for (auto Item = Items.rbegin(); Item != Items.rend() && !FFree.Complete(); ++Item) {
        const std::int64_t Left = std::max(Item->Left, Clip.Left);
        const std::int64_t Right = std::min(Item->Right, Clip.Right);
        if (Left >= Right)
            continue;
        const std::int32_t Bottom = std::min(Item->Bottom, Clip.Bottom);
        for (std::int32_t Y = FFree.NextOpenRow(std::max(Item->Top, Clip.Top)); Y < Bottom;
             Y = FFree.NextOpenRow(Y + 1)) {
            // Most rows of an old figure lie under newer ones: the test is cheaper than the row's shape.
            if (!FFree.Open(Y, Left, Right))
                continue;
            const ItemRow Row = RowOf(*Item, Y);
            const auto Write = [&](std::int64_t From, std::int64_t To, QRgb Colour) {
                if (From >= To)
                    return;
                if (Image)
                    Image->Fill(Y, From, To, Colour);
                else
                    FRuns.Add(Y, static_cast<std::int32_t>(From), static_cast<std::int32_t>(To), Colour);
            };
            FFree.Take(Y, std::max(Row.Start, Left), std::min(Row.End, Right),
                       [&](std::int64_t From, std::int64_t To) {
                           Write(From, std::min(To, Row.InsideStart), Item->Outline);
                           Write(std::max(From, Row.InsideStart), std::min(To, Row.InsideEnd), Item->Inside);
                           Write(std::max(From, Row.InsideEnd), To, Item->Outline);
                       });
        }
    }
    if (!Image)
        FRuns.WriteTo(Painter);
}
