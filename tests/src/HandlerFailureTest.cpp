#include "MainFrmFixture.h"

#include "AllocationFailure.h"
#include "forms/Application.h"
#include "graphics/render/PaintSession.h"

#include <QBackingStore>
#include <QPainter>

#include <cstdio>
#include <stdexcept>

namespace {

using namespace WindowFacts;

// Each allocation that a handler makes fails in turn: the application object reports the error once,
// the window goes on, no shape made before is lost, and the next drag works.
class FailingAllocationTest : public MainFrmTest {
protected:
    void SetUp() override {
        MainFrmTest::SetUp();
        Application.OnException = [this](TObject&, const std::exception& E) { Reports.push_back(E.what()); };
        Form->ComboBox1->SetItemIndex(1);
        Drag({10, 10}, {100, 80});
        Form->ComboBox2->SetItemIndex(2);
        Drag({60, 50}, {200, 150});
        Reference = Screen();
    }
    void TearDown() override { Application.OnException = nullptr; }

    std::vector<std::string> Reports;
    QImage Reference;
};

// Makes shapes until the pool of small objects has no block left, so that the next small object needs
// new memory from the heap, an allocation that can then be made to fail. Returns the shapes, to free.
std::vector<std::unique_ptr<TEllipse>> DrainPool() {
    std::vector<std::unique_ptr<TEllipse>> Shapes;
    Shapes.reserve(1 << 16);
    const AllocationFailure::Armed Failing(1);
    try {
        for (;;)
            Shapes.push_back(std::make_unique<TEllipse>(clRed, TPoint{}, TPoint{}));
    } catch (const std::bad_alloc&) {
    }
    return Shapes;
}

// With the window hidden, a release only makes a shape and appends it; a list of two is full, so the
// append must grow it. Whatever the release allocates for that fails in turn.
TEST_F(FailingAllocationTest, EveryAllocationOfAReleaseMayFail) {
    Form->Hide();
    long FailAt = 0;
    long Allocations = 0;
    Form->PaintBox->OnMouseUp = [&](TObject& Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        const AllocationFailure::Armed Failing(FailAt);
        Form->PaintBoxMouseUp(Sender, Button, Shift, X, Y);
        Allocations = AllocationFailure::Count();
    };
    // A hidden window gets no mouse events, so the release goes through the dispatch the paint box uses.
    const auto Release = [&] {
        Form->PaintBoxMouseDown(*Form->PaintBox, TMouseButton::mbLeft, {}, 420, 100);
        Dispatch([&] { Form->PaintBox->OnMouseUp(*Form->PaintBox, TMouseButton::mbLeft, {}, 500, 180); });
    };
    // The same two shapes each time, in a list that is full, and a pool with no block to spare.
    const auto Prepare = [&] {
        Form->FormDestroy(*Form);
        Form->FormCreate(*Form);
        Form->ComboBox1->SetItemIndex(1);
        Form->ComboBox2->SetItemIndex(0);
        Form->PaintBoxMouseDown(*Form->PaintBox, TMouseButton::mbLeft, {}, 10, 10);
        Form->PaintBoxMouseUp(*Form->PaintBox, TMouseButton::mbLeft, {}, 100, 80);
        Form->ComboBox2->SetItemIndex(2);
        Form->PaintBoxMouseDown(*Form->PaintBox, TMouseButton::mbLeft, {}, 60, 50);
        Form->PaintBoxMouseUp(*Form->PaintBox, TMouseButton::mbLeft, {}, 200, 150);
        return DrainPool();
    };

    // Fails the first allocation, then the second, and so on, until a release gets through whole.
    int Failed = 0;
    for (FailAt = 1;; ++FailAt) {
        std::vector<std::unique_ptr<TEllipse>> Drained = Prepare();
        Reports.clear();
        Release();
        Drained.clear();
        if (Reports.empty())
            break;
        ++Failed;
        ASSERT_EQ(Reports.size(), 1u) << "allocation " << FailAt;
        EXPECT_EQ(Reports[0], std::bad_alloc().what());
        ASSERT_EQ(Count(), 2) << "the shape that failed is not added, and none before it is lost";
        EXPECT_EQ(Form->Shapes()->Items(0).GetStartPoint(), (TPoint{10, 10}));
        EXPECT_EQ(Form->Shapes()->Items(1).GetEndPoint(), (TPoint{200, 150}));
    }
    std::printf("a release into a full list allocates %ld times\n", Allocations);
    EXPECT_GE(Failed, 2) << "the shape's allocation and the list's both failed in turn";
    ASSERT_EQ(Count(), 3) << "the release that got through added its shape";

    FailAt = 0;
    Reports.clear();
    Release();
    EXPECT_TRUE(Reports.empty());
    ASSERT_EQ(Count(), 4) << "and so does the next";
    Form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    const QImage After = Screen();
    EXPECT_EQ(At(After, 50, 40), Red) << "the first shape is drawn";
    EXPECT_EQ(At(After, 150, 100), Blue) << "and the second";
    EXPECT_EQ(At(After, 460, 140), Blue) << "and the one added after the failures";
}

// The canvas keeps what a paint records from one paint to the next, so that painting shapes it has
// painted before allocates nothing in the handler: no figure costs an allocation.
TEST_F(FailingAllocationTest, APaintOfShapesPaintedBeforeAllocatesNothing) {
    long Allocations = -1;
    Form->PaintBox->OnPaint = [&](TObject& Sender) {
        const AllocationFailure::Armed Counting(0);
        Form->PaintBoxPaint(Sender);
        Allocations = AllocationFailure::Count();
    };
    Form->PaintBox->Repaint();
    EXPECT_EQ(Allocations, 0);
    EXPECT_EQ(Screen(), Reference);
}

// A Repaint records the handler's figures before it writes any, so where the record cannot grow there is
// nothing on screen to fall back on: the handler draws again, directly. Each release adds a shape, and
// the record's first allocation in the handler, whenever it needs one, fails; the window must show every
// shape all the same, reporting nothing.
TEST_F(FailingAllocationTest, ARepaintWhoseRecordCannotGrowStillShowsEveryShape) {
    long Attempts = 0;
    Form->PaintBox->OnPaint = [&](TObject& Sender) {
        const AllocationFailure::Armed Failing(1);
        Form->PaintBoxPaint(Sender);
        Attempts += AllocationFailure::Count();
    };
    const int W = Form->PaintBox->Width();
    const int H = Form->PaintBox->Height();
    const QRect Place = Area().geometry();
    for (int Shape = 0; Shape < 40; ++Shape) {
        Drag({5 + 11 * Shape, 20 + Shape}, {60 + 11 * Shape, 90 + 3 * Shape});
        // The window system's buffer, read so as not to paint: any paint but Repaint's makes the next
        // one write the whole area.
        QPaintDevice* const Buffer = Window().backingStore()->paintDevice();
        const QImage Shown = static_cast<QImage*>(Buffer)->copy(Place).convertToFormat(QImage::Format_RGB32);
        const QImage Whole = PaintImage(W, H, [&](TCanvas& Canvas) {
            Canvas.Brush.Color = clWhite;
            Canvas.FillRect(Canvas.ClipRect());
            for (int Index = 0; Index < Count(); ++Index)
                Form->Shapes()->Items(Index).Draw(Canvas);
        });
        ASSERT_EQ(Shown, Whole) << "shape " << Shape;
    }
    EXPECT_TRUE(Reports.empty());
    EXPECT_GE(Attempts, 4) << "the record grew, and failed to, several times";
}

// A canvas that has never painted must find memory to record its figures in, and then to write them.
// Each allocation of such a paint fails in turn. Where the record or the newest-first pass cannot have
// its memory, the paint draws directly instead, reports nothing and shows every shape. Drawing directly,
// oldest first, through a painter that clips reports each failure of its own. Drawing straight into the
// image needs no memory at all. No paint leaves a shape out without saying so.
TEST_F(FailingAllocationTest, EveryAllocationOfAFirstPaintMayFail) {
    const int W = Form->PaintBox->Width();
    const int H = Form->PaintBox->Height();
    bool Clipping = false;
    const auto Paint = [&](Rendering How, long FailAt, bool& Failed) {
        QImage Image(W, H, QImage::Format_RGB32);
        Image.fill(Qt::gray);
        QPainter Painter(&Image);
        if (Clipping)
            Painter.setClipRect(Image.rect());
        TCanvas Canvas;
        const AllocationFailure::Armed Failing(FailAt);
        Failed = false;
        try {
            PaintSession Session(Canvas, Painter, {0, 0, W, H}, How);
            Canvas.Brush.Color = clWhite;
            Canvas.FillRect(Canvas.ClipRect());
            for (int Index = 0; Index < Form->Shapes()->Count(); ++Index)
                Form->Shapes()->Items(Index).Draw(Canvas);
            Session.Finish();
        } catch (const std::bad_alloc&) {
            Failed = true;
        }
        return std::pair{Image, AllocationFailure::Count()};
    };
    bool Failed = false;
    const struct {
        Rendering How;
        bool Clipping;
    } Ways[] = {{Rendering::Chosen, false},
                {Rendering::NewestFirst, false},
                {Rendering::OldestFirst, true},
                {Rendering::OldestFirst, false}};
    for (const auto& Way : Ways) {
        const Rendering How = Way.How;
        Clipping = Way.Clipping;
        SCOPED_TRACE(Clipping ? "through a painter that clips" : "on the image");
        const auto [Whole, Total] = Paint(How, 0, Failed);
        ASSERT_EQ(Whole.copy(0, 0, W, H).convertToFormat(QImage::Format_RGB32), Reference);
        if (How == Rendering::OldestFirst && !Clipping) {
            EXPECT_EQ(Total, 0) << "opaque figures drawn straight into the image";
            continue;
        }
        ASSERT_GT(Total, 0);
        int Reported = 0;
        for (long FailAt = 1; FailAt <= Total; ++FailAt) {
            const QImage Shown = Paint(How, FailAt, Failed).first;
            if (How == Rendering::NewestFirst) {
                ASSERT_FALSE(Failed) << "allocation " << FailAt << " of " << Total;
            }
            if (!Failed) {
                ASSERT_EQ(Shown, Whole) << "allocation " << FailAt << " of " << Total;
            }
            Reported += Failed;
        }
        if (How == Rendering::OldestFirst) {
            EXPECT_EQ(Reported, Total) << "drawing directly reports each allocation that failed";
        }
    }
    EXPECT_EQ(Count(), 2);
}

// A paint of a large area and many figures is shared out among threads, which read a copy of its figures.
// Each allocation of such a paint, on a canvas whose storage fits fewer figures, fails in turn: the paint
// is then written on fewer threads or directly, reports nothing, and gives the same pixels.
TEST_F(FailingAllocationTest, EveryAllocationOfAPaintSharedOutMayFail) {
    constexpr int W = 1024;
    constexpr int H = 768;
    // Boxes of about a million pixels each: a score of them is well above what is shared out.
    const auto Draw = [](TCanvas& Canvas, int Figures) {
        Canvas.Brush.Color = clWhite;
        Canvas.FillRect(Canvas.ClipRect());
        const TColor Colours[] = {clRed, clGreen, clBlue, clBlack};
        for (int Index = 0; Index < Figures; ++Index) {
            Canvas.Brush.Color = Colours[Index % 4];
            const int X = 7 * Index % 120 - 40;
            const int Y = 11 * Index % 90 - 30;
            if (Index % 2 == 0)
                Canvas.Ellipse(X, Y, X + 900 + Index, Y + 700 - Index);
            else
                Canvas.Rectangle({X + 60, Y + 50, X + 860 - Index, Y + 640 + Index});
        }
    };
    for (const Rendering How : {Rendering::Chosen, Rendering::NewestFirst}) {
        SCOPED_TRACE(How == Rendering::Chosen ? "chosen" : "newest first");
        const auto Paint = [&](long FailAt, bool& Failed) {
            TCanvas Canvas;
            QImage Image(W, H, QImage::Format_RGB32);
            Image.fill(Qt::gray);
            {
                QPainter Painter(&Image);
                PaintSession Session(Canvas, Painter, {0, 0, W, H}, How);
                Draw(Canvas, 20);
            }
            QPainter Painter(&Image);
            const AllocationFailure::Armed Failing(FailAt);
            Failed = false;
            try {
                // More figures than the first paint's copy holds, fewer than its record has room for.
                PaintSession Session(Canvas, Painter, {0, 0, W, H}, How);
                Draw(Canvas, 30);
                Session.Finish();
            } catch (const std::bad_alloc&) {
                Failed = true;
            }
            return std::pair{Image, AllocationFailure::Count()};
        };
        bool Failed = false;
        const auto [Whole, Total] = Paint(0, Failed);
        ASSERT_FALSE(Failed);
        ASSERT_GT(Total, 0) << "the copy grows";
        for (long FailAt = 1; FailAt <= Total; ++FailAt) {
            const QImage Shown = Paint(FailAt, Failed).first;
            ASSERT_FALSE(Failed) << "allocation " << FailAt << " of " << Total;
            ASSERT_EQ(Shown, Whole) << "allocation " << FailAt << " of " << Total;
        }
    }
}

} // namespace
