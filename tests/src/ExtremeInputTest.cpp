#include "MainFrmFixture.h"

#include <climits>
#include <cstdint>

namespace {

using namespace WindowFacts;

// Every combination of these for the four coordinates of a drag, with both kinds, made through the
// window's own handlers. Each shape keeps its corners as given. Painting it neither overflows (the
// sanitizer build would stop) nor walks rows it cannot show. A rectangle's visible part is exact; an
// ellipse's stays inside its box.
TEST_F(MainFrmTest, ExtremeCornersAreKeptAndPaintedWithinTheirBox) {
    const std::int32_t Values[] = {0,          1,       -1,         1 << 15,   -(1 << 15), 1 << 16,
                                   -(1 << 16), 1 << 24, -(1 << 24), INT32_MIN, INT32_MAX};
    constexpr int W = 40;
    constexpr int H = 30;
    Form->Hide(); // so that each release adds its shape without painting the window
    for (const int Kind : {0, 1})
        for (const std::int32_t X1 : Values)
            for (const std::int32_t Y1 : Values)
                for (const std::int32_t X2 : Values)
                    for (const std::int32_t Y2 : Values) {
                        Form->FormDestroy(*Form);
                        Form->FormCreate(*Form);
                        Form->ComboBox1->SetItemIndex(Kind);
                        Form->PaintBoxMouseDown(*Form->PaintBox, TMouseButton::mbLeft, {}, X1, Y1);
                        Form->PaintBoxMouseUp(*Form->PaintBox, TMouseButton::mbLeft, {}, X2, Y2);
                        ASSERT_EQ(Count(), 1);
                        ASSERT_EQ(Last().GetStartPoint(), (TPoint{X1, Y1}));
                        ASSERT_EQ(Last().GetEndPoint(), (TPoint{X2, Y2}));
                        const QImage Image = PaintedArea(*Form->PaintBox, {W, H}, {0, 0, W, H});
                        const std::int64_t Left = std::min(X1, X2), Right = std::max(X1, X2);
                        const std::int64_t Top = std::min(Y1, Y2), Bottom = std::max(Y1, Y2);
                        const bool AllOutline = Right - Left <= 2 || Bottom - Top <= 2;
                        for (int Y = 0; Y < H; ++Y)
                            for (int X = 0; X < W; ++X) {
                                const bool InBox = X >= Left && X < Right && Y >= Top && Y < Bottom;
                                const QRgb Pixel = At(Image, X, Y);
                                if (Kind == 0) {
                                    ASSERT_TRUE(InBox || Pixel == White)
                                        << "ellipse " << X1 << "," << Y1 << " to " << X2 << "," << Y2
                                        << " outside its box at " << X << "," << Y;
                                    continue;
                                }
                                const bool Edge = X == Left || X == Right - 1 || Y == Top || Y == Bottom - 1;
                                const QRgb Want = !InBox ? White : (AllOutline || Edge) ? Black : Red;
                                ASSERT_EQ(Pixel, Want) << "rectangle " << X1 << "," << Y1 << " to " << X2
                                                       << "," << Y2 << " at " << X << "," << Y;
                            }
                    }
}

} // namespace
