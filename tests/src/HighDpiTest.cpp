#include "MainFrmFixture.h"
#include "Random.h"

#include <QWindow>

#include <QBackingStore>

#include <cmath>

namespace {

using namespace WindowFacts;

// Run with QT_SCALE_FACTOR set (CTest runs these at 2 and at 1.5): the window lays out at the scaled
// size, the handlers get positions in designed pixels, and the shapes fill the scaled pixels.
class HighDpiTest : public MainFrmTest {
protected:
    qreal Factor() const { return Window().windowHandle()->devicePixelRatio(); }

    QSize AreaSize() const { return {Form->PaintBox->Width(), Form->PaintBox->Height()}; }

    // The drawing as the area paints it at ratio 1.
    QImage Designed() const {
        return PaintedArea(*Form->PaintBox, AreaSize(), {0, 0, AreaSize().width(), AreaSize().height()});
    }

    // The drawing at the window's ratio, each shape drawn in turn, oldest first, on an image of its own.
    QImage InOrder() const {
        return PaintedArea(*Form->PaintBox, AreaSize(), {0, 0, AreaSize().width(), AreaSize().height()},
                           Factor(), Rendering::OldestFirst);
    }
};

TEST_F(HighDpiTest, TheWindowIsScaledAndTheHandlersSeeDesignedPixels) {
    const qreal Scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
    ASSERT_EQ(Factor(), Scale);
    EXPECT_EQ(QSize(Form->Width(), Form->Height()), QSize(ClientWidth, ClientHeight)) << "in designed pixels";
    EXPECT_EQ(Form->Panel1->Height(), BarHeight);
    EXPECT_EQ(Screen().size(), QSize(qRound(AreaWidth * Scale), qRound(AreaHeight * Scale)))
        << "in the screen's pixels";

    Form->ComboBox1->SetItemIndex(1);
    Drag({100, 60}, {200, 140});
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Last().GetStartPoint(), (TPoint{100, 60}));
    EXPECT_EQ(Last().GetEndPoint(), (TPoint{200, 140}));
}

TEST_F(HighDpiTest, ShapesCoverTheScaledPixelsWithNoGapBetweenFillAndOutline) {
    Form->ComboBox1->SetItemIndex(1);
    Drag({100, 60}, {201, 141});
    Form->ComboBox1->SetItemIndex(0);
    Form->ComboBox2->SetItemIndex(2);
    Drag({150, 100}, {301, 221});
    const QImage Device = Screen();
    const qreal Scale = Factor();
    if (Scale == std::floor(Scale)) {
        // A whole factor: each designed pixel becomes exactly Scale x Scale pixels of the screen.
        const QImage Reference = Designed();
        for (int Y = 0; Y < Device.height(); ++Y)
            for (int X = 0; X < Device.width(); ++X)
                ASSERT_EQ(At(Device, X, Y), At(Reference, int(X / Scale), int(Y / Scale))) << X << "," << Y;
        return;
    }
    // Otherwise edges round, but every pixel of fill is enclosed: none touches white.
    int Fill = 0;
    for (int Y = 1; Y + 1 < Device.height(); ++Y)
        for (int X = 1; X + 1 < Device.width(); ++X) {
            const QRgb Here = At(Device, X, Y);
            if (Here != Red && Here != Blue)
                continue;
            ++Fill;
            for (const QPoint Step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
                ASSERT_NE(At(Device, X + Step.x(), Y + Step.y()), White) << "a gap beside " << X << "," << Y;
        }
    EXPECT_GT(Fill, 0);
}

// The window's own paint, into the window system's buffer for the whole window at the drawing area's
// place in it, shows what drawing each shape in turn gives, for a crowd of shapes that hide each other.
// Only whole factors: at 1.5 the area's place falls between device pixels, and no image of its own can
// round the same way.
TEST_F(HighDpiTest, TheWindowShowsWhatDrawingEachShapeInTurnGives) {
    const qreal Scale = Factor();
    if (Scale != std::floor(Scale))
        GTEST_SKIP() << "the drawing area lies between device pixels";
    std::mt19937 Random(5);
    for (int Shape = 0; Shape < 400; ++Shape) {
        Form->ComboBox1->SetItemIndex(Between(Random, 0, 1));
        Form->ComboBox2->SetItemIndex(Between(Random, 0, 3));
        Form->PaintBoxMouseDown(*Form->PaintBox, TMouseButton::mbLeft, {}, Between(Random, -50, 560),
                                Between(Random, -50, 320));
        Form->PaintBoxMouseUp(*Form->PaintBox, TMouseButton::mbLeft, {}, Between(Random, -50, 560),
                              Between(Random, -50, 320));
    }
    ASSERT_EQ(Area().geometry().topLeft(), QPoint(0, BarHeight));
    // The window system's buffer counts device pixels.
    const QRect Place(Area().geometry().topLeft() * Scale, Area().geometry().size() * Scale);
    QPaintDevice* const Buffer = Window().backingStore()->paintDevice();
    ASSERT_EQ(Buffer->devType(), QInternal::Image);
    const QImage Shown = static_cast<QImage*>(Buffer)->copy(Place).convertToFormat(QImage::Format_RGB32);
    const QImage Reference = InOrder();
    ASSERT_EQ(Shown.size(), Reference.size());
    int Differ = 0;
    for (int Y = 0; Y < Shown.height(); ++Y)
        for (int X = 0; X < Shown.width(); ++X)
            Differ += Shown.pixel(X, Y) != Reference.pixel(X, Y);
    EXPECT_EQ(Differ, 0) << "pixels that differ";
}

} // namespace
