#include "AllocationFailure.h"
#include "Figures.h"
#include "graphics/render/PaintSession.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const TRect Area{0, 0, 100, 80};

// A drawing with figures in the area, past it and of no pixels.
const std::vector<Figure> Drawing = {
    {Figure::Fill, {0, 0, 100, 80}, clWhite},           {Figure::Ellipse, {10, 10, 40, 30}, clRed},
    {Figure::Rectangle, {150, 10, 190, 50}, clGreen},   // past the area
    {Figure::Ellipse, {20, 20, 20, 60}, clBlue},        // of no width
    {Figure::Rectangle, {-30, -30, -10, -10}, clBlack}, // before the area
    {Figure::Rectangle, {60, 40, 90, 70}, clBlue},
};

std::vector<TRect> BoxesOf(const FigureList& Figures) {
    std::vector<TRect> Boxes;
    for (const RecordedFigure& Figure : Figures)
        Boxes.push_back(Figure.Box());
    return Boxes;
}

// Every figure drawn with pixels, wherever it lies, in order.
const std::vector<TRect> Listed = {
    {0, 0, 100, 80}, {10, 10, 40, 30}, {150, 10, 190, 50}, {-30, -30, -10, -10}, {60, 40, 90, 70}};

// A listing sees every figure with pixels wherever it lies, in order, and leaves the canvas's record of
// its last paint as it was; a comparison given a listing lists the same while recording only the area.
TEST(Listing, HoldsEveryFigureDrawnWhereverItLiesAndTheRecordOnlyTheClipsOwn) {
    TCanvas Canvas;
    FigureList Listing;
    {
        PaintSession Compare(Canvas, Area, &Listing);
        DrawAll(Canvas, Drawing);
        Compare.Finish();
        EXPECT_TRUE(Compare.HoldsAll());
        EXPECT_TRUE(Compare.Listed());
    }
    EXPECT_EQ(BoxesOf(Listing), Listed);
    FigureList Alone;
    {
        PaintSession List(Canvas, Alone);
        EXPECT_EQ(Canvas.ClipRect(), (TRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}))
            << "the whole plane";
        DrawAll(Canvas, Drawing);
        List.Finish();
        EXPECT_TRUE(List.Listed());
    }
    EXPECT_EQ(BoxesOf(Alone), Listed);
    {
        PaintSession Unlisted(Canvas, Area);
        DrawAll(Canvas, Drawing);
        Unlisted.Finish();
        EXPECT_FALSE(Unlisted.Listed()) << "given no listing";
    }
}

// A listing that runs out of memory says so, and the paint goes on: a comparison still records.
TEST(Listing, ThatRunsOutOfMemorySaysItListedNotAll) {
    TCanvas Canvas;
    {
        PaintSession First(Canvas, Area); // the record's memory, made before the listing's failure
        DrawAll(Canvas, Drawing);
    }
    FigureList Listing;
    {
        const AllocationFailure::Armed Failing(1);
        PaintSession Compare(Canvas, Area, &Listing);
        DrawAll(Canvas, Drawing);
        Compare.Finish();
        EXPECT_TRUE(Compare.HoldsAll());
        EXPECT_FALSE(Compare.Listed());
    }
    FigureList Alone;
    {
        const AllocationFailure::Armed Failing(1);
        PaintSession List(Canvas, Alone);
        DrawAll(Canvas, Drawing);
        List.Finish();
        EXPECT_FALSE(List.Listed());
    }
}

} // namespace
