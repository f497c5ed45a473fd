#include "graphics/render/Damage.h"
#include "Random.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const TRect Within{0, 0, 64, 48};

// Whether every pixel of every part of Added that lies within the area is in one of Damage's boxes: the
// damage may be too large, never too small.
std::string Uncovered(const Damage& Changed, const std::vector<TRect>& Added) {
    for (const TRect& Box : Added) {
        const TRect Part = Intersection(Box, Within);
        for (std::int32_t Y = Part.Top; Y < Part.Bottom; ++Y)
            for (std::int32_t X = Part.Left; X < Part.Right; ++X) {
                bool Held = false;
                for (const TRect& Kept : Changed.Boxes())
                    Held = Held || (Kept.Left <= X && X < Kept.Right && Kept.Top <= Y && Y < Kept.Bottom);
                if (!Held) {
                    std::ostringstream Text;
                    Text << "pixel " << X << "," << Y << " of " << Box.Left << "," << Box.Top << " "
                         << Box.Right << "," << Box.Bottom << " is in no box";
                    return Text.str();
                }
            }
    }
    return "";
}

// A few boxes are kept apart; one more than the damage keeps apart merges them all into one box, which
// must still hold each, the newest too where it lies outside all the others.
TEST(Damage, HoldsEveryBoxAddedHoweverManyThereAre) {
    // As many small boxes, apart from each other, as the damage keeps apart.
    const std::vector<TRect> Apart = {{0, 0, 2, 2},   {4, 0, 6, 2},   {8, 0, 10, 2},  {12, 0, 14, 2},
                                      {16, 0, 18, 2}, {20, 0, 22, 2}, {24, 0, 26, 2}, {28, 0, 30, 2}};
    const auto Then = [](std::vector<TRect> Boxes, const std::vector<TRect>& More) {
        Boxes.insert(Boxes.end(), More.begin(), More.end());
        return Boxes;
    };
    const struct {
        const char* What;
        std::vector<TRect> Added;
        std::size_t Boxes;
    } Cases[] = {
        {"nothing", {}, 0},
        {"a box outside the area", {{70, 0, 80, 10}}, 0},
        {"a box of no pixels", {{5, 5, 5, 20}}, 0},
        {"a box cut to the area", {{-10, -10, 10, 10}}, 1},
        {"a box inside the last", {{10, 10, 30, 30}, {12, 12, 20, 20}}, 1},
        {"a box holding the last", {{12, 12, 20, 20}, {10, 10, 30, 30}}, 2},
        {"as many apart as kept", Apart, 8},
        {"one more, outside all the others", Then(Apart, {{50, 40, 60, 47}}), 1},
        {"one more, the first outside all the others", Then({{50, 40, 60, 47}}, Apart), 1},
        {"more again after merging", Then(Apart, {{30, 30, 32, 32}, {60, 46, 64, 48}}), 2},
    };
    for (const auto& Case : Cases) {
        Damage Changed;
        for (const TRect& Box : Case.Added)
            Changed.Add(Box, Within);
        EXPECT_EQ(Changed.Boxes().size(), Case.Boxes) << Case.What;
        EXPECT_EQ(Changed.Empty(), Case.Boxes == 0) << Case.What;
        EXPECT_EQ(Uncovered(Changed, Case.Added), "") << Case.What;
        for (const TRect& Kept : Changed.Boxes())
            EXPECT_TRUE(Contains(Within, Kept)) << Case.What << ": a box reaches past the area";
    }
}

TEST(Damage, RandomBoxesAreAllHeld) {
    std::mt19937 Random(20270103);
    for (int Round = 0; Round < 200; ++Round) {
        Damage Changed;
        std::vector<TRect> Added;
        for (int Count = Between(Random, 0, 20); Count > 0; --Count) {
            const int X = Between(Random, -10, 70);
            const int Y = Between(Random, -10, 55);
            Added.push_back({X, Y, X + Between(Random, 0, 20), Y + Between(Random, 0, 20)});
            Changed.Add(Added.back(), Within);
        }
        ASSERT_EQ(Uncovered(Changed, Added), "") << "round " << Round;
    }
}

} // namespace
