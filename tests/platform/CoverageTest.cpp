#include "graphics/render/Coverage.h"
#include "Random.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The same questions answered from one flag per pixel, the obvious way.
class PixelModel {
public:
    explicit PixelModel(const TRect& Clip)
        : FClip(Clip), FTaken(static_cast<std::size_t>((Clip.Right - Clip.Left) * (Clip.Bottom - Clip.Top))) {
    }

    bool Free(std::int32_t Row, std::int64_t Column) const { return !FTaken[Index(Row, Column)]; }
    std::string Take(std::int32_t Row, std::int64_t Left, std::int64_t Right) {
        std::ostringstream Runs;
        for (std::int64_t Column = std::max<std::int64_t>(Left, FClip.Left);
             Column < std::min<std::int64_t>(Right, FClip.Right);) {
            if (!Free(Row, Column)) {
                ++Column;
                continue;
            }
            const std::int64_t From = Column;
            while (Column < std::min<std::int64_t>(Right, FClip.Right) && Free(Row, Column))
                FTaken[Index(Row, Column++)] = true;
            Runs << '[' << From << ',' << Column << ')';
        }
        return Runs.str();
    }
    bool Open(std::int32_t Row, std::int64_t Left, std::int64_t Right) const {
        for (std::int64_t Column = std::max<std::int64_t>(Left, FClip.Left);
             Column < std::min<std::int64_t>(Right, FClip.Right); ++Column)
            if (Free(Row, Column))
                return true;
        return false;
    }
    bool Complete() const { return std::find(FTaken.begin(), FTaken.end(), false) == FTaken.end(); }

private:
    std::size_t Index(std::int32_t Row, std::int64_t Column) const {
        return static_cast<std::size_t>((Row - FClip.Top) * (FClip.Right - FClip.Left) +
                                        (Column - FClip.Left));
    }
    TRect FClip;
    std::vector<bool> FTaken;
};

std::string Take(Coverage& Free, std::int32_t Row, std::int64_t Left, std::int64_t Right) {
    std::ostringstream Runs;
    Free.Take(Row, Left, Right,
              [&](std::int64_t From, std::int64_t To) { Runs << '[' << From << ',' << To << ')'; });
    return Runs.str();
}

TEST(Coverage, HandsOutEachFreeRunOnceLeftToRight) {
    Coverage Free;
    Free.Reset({10, 0, 30, 2});
    const struct {
        std::int64_t Left;
        std::int64_t Right;
        const char* Taken;
    } Steps[] = {
        {14, 18, "[14,18)"}, // from the middle: the row's one run splits
        {22, 24, "[22,24)"},
        {12, 26, "[12,14)[18,22)[24,26)"}, // across three runs and two gaps
        {-1000, 11, "[10,11)"},            // beyond the clip's left
        {11, 12, "[11,12)"},
        {15, 20, ""},               // all taken already
        {29, 1LL << 40, "[29,30)"}, // beyond the clip's right
        {27, 27, ""},               // nothing asked
        {0, 100, "[26,29)"},
    };
    for (const auto& Step : Steps) {
        EXPECT_EQ(Take(Free, 0, Step.Left, Step.Right), Step.Taken) << Step.Left << ".." << Step.Right;
    }
    EXPECT_EQ(Free.NextOpenRow(0), 1) << "row 0 is full";
    EXPECT_FALSE(Free.Complete());
    EXPECT_EQ(Take(Free, 1, 0, 100), "[10,30)");
    EXPECT_TRUE(Free.Complete());
    EXPECT_EQ(Free.NextOpenRow(0), 2) << "the clip's bottom when no row is open";

    Free.Reset({0, 5, 4, 7});
    EXPECT_FALSE(Free.Complete()) << "a reset frees every pixel again";
    EXPECT_EQ(Free.NextOpenRow(0), 5) << "rows above the clip lead to its first";
    EXPECT_EQ(Take(Free, 6, 0, 4), "[0,4)");
}

// Random takes on a small clip, against a flag per pixel: the runs handed out, the open tests, the next
// open row and completeness agree at every step.
TEST(Coverage, AgreesWithAFlagPerPixelOnRandomTakes) {
    std::mt19937 Random(7);
    int Counted = 0;
    for (int Round = 0; Round < 200; ++Round) {
        const TRect Clip{Between(Random, -20, 20), Between(Random, -20, 20), 0, 0};
        // Up to a few blocks each way, the last of them cut short.
        const TRect Box{Clip.Left, Clip.Top, Clip.Left + Between(Random, 1, 40),
                        Clip.Top + Between(Random, 1, 40)};
        Coverage Free;
        Free.Reset(Box);
        PixelModel Model(Box);
        for (int Step = 0; Step < 300 && !Model.Complete(); ++Step) {
            const std::int32_t Row = Between(Random, Box.Top, Box.Bottom - 1);
            const std::int64_t Left = Between(Random, Box.Left - 5, Box.Right + 2);
            const std::int64_t Right = Left + Between(Random, 0, 20);
            ASSERT_EQ(Free.Open(Row, Left, Right), Model.Open(Row, Left, Right))
                << "round " << Round << " step " << Step;
            ASSERT_EQ(Take(Free, Row, Left, Right), Model.Take(Row, Left, Right))
                << "round " << Round << " step " << Step;
            const std::int32_t From = Between(Random, Box.Top - 2, Box.Bottom);
            std::int32_t Expected = std::max(From, Box.Top);
            while (Expected < Box.Bottom && !Model.Open(Expected, Box.Left, Box.Right))
                ++Expected;
            ASSERT_EQ(Free.NextOpenRow(From), Expected) << "round " << Round << " step " << Step;
            ASSERT_EQ(Free.Complete(), Model.Complete()) << "round " << Round << " step " << Step;
            // A band is taken over some columns when every pixel of the blocks they reach is.
            const std::int32_t In = Between(Random, Box.Top, Box.Bottom - 1);
            const std::int32_t Start = Between(Random, Box.Left, Box.Right - 1);
            const std::int32_t End = Between(Random, Start + 1, Box.Right);
            const std::int32_t BlockRowTop = Box.Top + (In - Box.Top) / Coverage::Block * Coverage::Block;
            const std::int32_t BlocksLeft = Box.Left + (Start - Box.Left) / Coverage::Block * Coverage::Block;
            const std::int32_t BlocksRight =
                Box.Left + ((End - 1 - Box.Left) / Coverage::Block + 1) * Coverage::Block;
            bool AllTaken = true;
            for (std::int32_t Row = BlockRowTop; Row < std::min(Box.Bottom, BlockRowTop + Coverage::Block);
                 ++Row)
                AllTaken = AllTaken && !Model.Open(Row, BlocksLeft, BlocksRight);
            ASSERT_EQ(Free.BlockRowTaken(In, Free.BlocksOf(Start, End)), Free.Counting() && AllTaken)
                << "round " << Round << " step " << Step;
            Counted += Free.Counting() ? 1 : 0;
            ASSERT_EQ(Free.BlockRowEnd(In), std::min(Box.Bottom, BlockRowTop + Coverage::Block));
        }
    }
    EXPECT_GT(Counted, 1000) << "the blocks are counted once takes start to find nothing free";
}

} // namespace
