/*
 * Simulated mouse and keyboard input drives the shown window, and the results are read back from
 * the form's shape list and from pixels grabbed off the drawing area. A press stores a start
 * point, and the release turns it and its own position into a shape of the kind and colour the two
 * lists hold at that moment, then repaints. Tests that need to see inside a handler replace it
 * with a lambda that records what it was given and forwards to the form's own method, since
 * without forwarding no shape would be made or drawn. Grabbing the area paints it too, so paint
 * counts have to be read with that in mind.
 */
#include "MainFrmFixture.h"

namespace {

using namespace WindowFacts;

TEST_F(MainFrmTest, StartsWithEllipseAndRedSelectedAndAnAllWhiteDrawing) {
    EXPECT_EQ(Form->ComboBox1->ItemIndex(), 0);
    EXPECT_EQ(Form->ComboBox2->ItemIndex(), 0);
    ASSERT_NE(Form->Shapes(), nullptr);
    EXPECT_EQ(Count(), 0);
    const QImage Image = Screen();
    EXPECT_EQ(Image.size(), QSize(AreaWidth, AreaHeight));
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            ASSERT_EQ(At(Image, X, Y), White) << X << "," << Y;
}

TEST_F(MainFrmTest, EachReleaseAddsOneShapeOfTheSelectedKindAndColour) {
    // An index of -1 means nothing is selected, and the expected result is then the same as for
    // index 0: {-1, 1} makes a green ellipse and {1, -1} a red rectangle.
    const struct {
        int Kind;
        int Colour;
        const char* Made;
        TColor Expected;
    } Cases[] = {
        {0, 0, "TEllipse", clRed},    {1, 0, "TRectangle", clRed}, {0, 1, "TEllipse", clGreen},
        {1, 2, "TRectangle", clBlue}, {0, 3, "TEllipse", clBlack}, {-1, 1, "TEllipse", clGreen},
        {1, -1, "TRectangle", clRed}, {-1, -1, "TEllipse", clRed},
    };
    for (const auto& Case : Cases) {
        Form->ComboBox1->SetItemIndex(Case.Kind);
        Form->ComboBox2->SetItemIndex(Case.Colour);
        // Shapes pile up over the loop, so the count is compared with its value just before this
        // drag and not with a fixed number.
        const int Before = Count();
        Drag({20, 30}, {120, 90});
        ASSERT_EQ(Count(), Before + 1) << "kind " << Case.Kind << ", colour " << Case.Colour;
        EXPECT_EQ(KindOf(Last()), Case.Made) << "kind " << Case.Kind;
        EXPECT_EQ(ColourOf(Last()), Case.Expected) << "colour " << Case.Colour;
        EXPECT_EQ(Last().GetStartPoint(), (TPoint{20, 30}));
        EXPECT_EQ(Last().GetEndPoint(), (TPoint{120, 90}));
    }
}

// The lists' items come from the window's definition, and the kinds and colours from the program's
// tables. The two must agree in order, and every item must have its entry: each item names what its
// index makes ("Ellipse" a TEllipse, "Red" clRed). The lists take no index past their items.
TEST_F(MainFrmTest, EachListItemMakesTheKindOrColourItNames) {
    // The expectations are built from the items' own text, so reordering the definition's items
    // without the program's tables, or the other way round, fails here.
    const std::vector<std::string> Kinds = Form->ComboBox1->Items();
    const std::vector<std::string> Colours = Form->ComboBox2->Items();
    // With an empty list the loops below would run no checks and the test would pass without
    // testing anything.
    ASSERT_FALSE(Kinds.empty());
    ASSERT_FALSE(Colours.empty());
    // Calls the form's handlers directly, with no window system between. The returned reference is
    // to the newest shape in the form's list, and each caller is done with it before the next call
    // adds another.
    const auto Make = [&](int Kind, int Colour) -> const TShape& {
        Form->ComboBox1->SetItemIndex(Kind);
        Form->ComboBox2->SetItemIndex(Colour);
        Form->PaintBoxMouseDown(*Form->PaintBox, TMouseButton::mbLeft, {}, 20, 30);
        Form->PaintBoxMouseUp(*Form->PaintBox, TMouseButton::mbLeft, {}, 120, 90);
        return Last();
    };
    // Item 0, "Ellipse", must make a shape whose kind reads "TEllipse". The colour stays at index
    // 0 so that just one list varies.
    for (int Index = 0; Index < std::ssize(Kinds); ++Index)
        EXPECT_EQ(KindOf(Make(Index, 0)), "T" + Kinds[Index]) << "kind item " << Index;
    // Item 0, "Red", is looked up as "clRed" and compared with the brush colour that drawing the
    // new shape leaves behind.
    for (int Index = 0; Index < std::ssize(Colours); ++Index)
        EXPECT_EQ(ColourOf(Make(0, Index)), ColorNamed("cl" + Colours[Index])) << "colour item " << Index;
}

TEST_F(MainFrmTest, AShapeStartsWhereverTheLastPressWas) {
    // The window system passes on no release without its press, so this one goes straight to the area,
    // as a release does whose press went to another window.
    QMouseEvent Lone(QEvent::MouseButtonRelease, QPointF(40, 50), Area().mapToGlobal(QPointF(40, 50)),
                     Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent handles the event before it returns and leaves its ownership here, so an event on
    // the stack is fine and the count can be checked at once.
    QCoreApplication::sendEvent(&Area(), &Lone);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Last().GetStartPoint(), (TPoint{0, 0})) << "a release before any press";
    EXPECT_EQ(Last().GetEndPoint(), (TPoint{40, 50}));

    // The first pair leaves (10, 10) as the stored start, so the next shape shows that a new press
    // replaces it. With the lone release, that makes three shapes.
    Press({10, 10});
    Release({10, 10});
    Press({30, 35});
    Release({200, 100});
    ASSERT_EQ(Count(), 3);
    EXPECT_EQ(Last().GetStartPoint(), (TPoint{30, 35})) << "the later of two presses";

    // Two presses with no release between them: the second overwrites the first one's start, and
    // the single release adds a single shape. The corners are kept as given, not sorted into top
    // left and bottom right.
    Press({10, 10});
    Press({300, 250});
    Release({20, 15});
    ASSERT_EQ(Count(), 4);
    EXPECT_EQ(Last().GetStartPoint(), (TPoint{300, 250})) << "a drag from bottom right to top left";
    EXPECT_EQ(Last().GetEndPoint(), (TPoint{20, 15}));

    // A box of no size is not dropped: it still adds a shape.
    Drag({70, 80}, {70, 80});
    ASSERT_EQ(Count(), 5);
    EXPECT_EQ(Last().GetStartPoint(), Last().GetEndPoint()) << "press and release at one point";
}

// The handlers are told the button and the keys, and draw the same whatever they are.
TEST_F(MainFrmTest, AnyButtonWithAnyKeysHeldDrawsAShape) {
    using enum TShiftStateFlag;
    // The state expected on a press includes the pressed button itself beside the held keys, so a
    // plain right press reports ssRight and not an empty set.
    const struct {
        Qt::MouseButton Button;
        Qt::KeyboardModifiers Keys;
        TMouseButton Reported;
        TShiftState OnPress;
    } Cases[] = {
        {Qt::RightButton, {}, TMouseButton::mbRight, {ssRight}},
        {Qt::MiddleButton, {}, TMouseButton::mbMiddle, {ssMiddle}},
        {Qt::LeftButton, Qt::ShiftModifier, TMouseButton::mbLeft, {ssLeft, ssShift}},
        {Qt::LeftButton, Qt::ControlModifier, TMouseButton::mbLeft, {ssLeft, ssCtrl}},
        {Qt::LeftButton, Qt::AltModifier, TMouseButton::mbLeft, {ssLeft, ssAlt}},
        {Qt::RightButton,
         Qt::ShiftModifier | Qt::ControlModifier,
         TMouseButton::mbRight,
         {ssRight, ssShift, ssCtrl}},
    };
    TMouseButton PressedButton{};
    TShiftState PressedShift;
    // Records the arguments, then forwards them so that the form still stores the start point the
    // later checks rely on.
    Form->PaintBox->OnMouseDown = [&](TObject& Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        PressedButton = Button;
        PressedShift = Shift;
        Form->PaintBoxMouseDown(Sender, Button, Shift, X, Y);
    };
    int Made = 0;
    for (const auto& Case : Cases) {
        // Made shifts both corners by a pixel for each case, so a point left over from the case
        // before cannot pass: the third case goes from (17, 25) to (150, 127).
        Press({15 + Made, 25}, Case.Button, Case.Keys);
        EXPECT_EQ(PressedButton, Case.Reported) << "button " << Case.Button;
        EXPECT_EQ(PressedShift, Case.OnPress) << "button " << Case.Button << ", keys " << Case.Keys;
        Release({150, 125 + Made}, Case.Button, Case.Keys);
        ASSERT_EQ(Count(), Made + 1) << "button " << Case.Button << ", keys " << Case.Keys;
        EXPECT_EQ(Last().GetStartPoint(), (TPoint{15 + Made, 25}));
        EXPECT_EQ(Last().GetEndPoint(), (TPoint{150, 125 + Made}));
        ++Made;
    }
}

TEST_F(MainFrmTest, ADoubleClickAddsTwoShapesWithCoincidingCorners) {
    std::vector<TShiftState> Presses;
    Form->PaintBox->OnMouseDown = [&](TObject& Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        Presses.push_back(Shift);
        Form->PaintBoxMouseDown(Sender, Button, Shift, X, Y);
    };
    // The double click arrives as two presses and two releases at one point, so the form, which
    // treats the second press like any other, makes two shapes.
    QTest::mouseDClick(&Area(), Qt::LeftButton, {}, QPoint(60, 70));
    ASSERT_EQ(Count(), 2);
    for (int Index = 0; Index < 2; ++Index) {
        EXPECT_EQ(Form->Shapes()->Items(Index).GetStartPoint(), (TPoint{60, 70}));
        EXPECT_EQ(Form->Shapes()->Items(Index).GetEndPoint(), (TPoint{60, 70}));
    }
    // The size has to be asserted before the elements are read, or a missing press would index
    // past the end.
    ASSERT_EQ(Presses.size(), 2u);
    EXPECT_FALSE(Presses[0].Contains(TShiftStateFlag::ssDouble));
    EXPECT_TRUE(Presses[1].Contains(TShiftStateFlag::ssDouble));
    EXPECT_TRUE(Presses[1].Contains(TShiftStateFlag::ssLeft));
}

// After a press the area holds the mouse: the release reaches it over the bar or beyond the window,
// with the position unchanged, and the drawing is clipped to the area.
TEST_F(MainFrmTest, AReleaseOutsideTheAreaStillAddsItsShape) {
    Form->ComboBox1->SetItemIndex(1);
    // The box spans x from 50 to 100 and y from -20 to 100. Its top edge lies above the area, so
    // the pixel checked later at (75, 0) is fill and not outline.
    Press({100, 100});
    Release({50, -20}); // over the bar
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Last().GetEndPoint(), (TPoint{50, -20}));

    Press({500, 280});
    Release({700, 400}); // past the window's right and bottom edges
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Last().GetEndPoint(), (TPoint{700, 400}));

    const QImage Image = Screen();
    EXPECT_EQ(At(Image, 75, 0), Red) << "the first rectangle runs up to the area's top edge, clipped";
    EXPECT_EQ(At(Image, AreaWidth - 1, AreaHeight - 1), Red)
        << "the second runs into the bottom right corner, clipped";
}

TEST_F(MainFrmTest, EachReleaseRepaintsAtOnceOldestShapeFirstOnWhite) {
    // Starts at -1 so that a handler that never ran cannot be mistaken for one that ran and
    // painted nothing.
    int PaintsDuringRelease = -1;
    // The count is taken on both sides of the form's handler, so a paint merely queued for later
    // would give 0 here.
    Form->PaintBox->OnMouseUp = [&](TObject& Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        const int Before = Paints;
        Form->PaintBoxMouseUp(Sender, Button, Shift, X, Y);
        PaintsDuringRelease = Paints - Before;
    };
    Form->ComboBox1->SetItemIndex(1);
    Drag({20, 20}, {120, 100});
    EXPECT_EQ(PaintsDuringRelease, 1) << "the release paints before it returns";
    Form->ComboBox1->SetItemIndex(0);
    Form->ComboBox2->SetItemIndex(2);
    Drag({80, 60}, {200, 160});
    EXPECT_EQ(PaintsDuringRelease, 1);

    // (110, 90) lies in both shapes: the rectangle reaches x 120 and y 100, and for the ellipse,
    // centred on (140, 110) with radii 60 and 50, it gives 0.25 + 0.16, less than 1. Blue there
    // shows that the newer shape is drawn last.
    const QImage Image = Screen();
    EXPECT_EQ(At(Image, 40, 40), Red) << "the older rectangle";
    EXPECT_EQ(At(Image, 110, 90), Blue) << "the newer ellipse over it";
    EXPECT_EQ(At(Image, 80, 109), Black) << "the ellipse's outline over the rectangle's fill";
    EXPECT_EQ(At(Image, 300, 200), White) << "white, not the area's own colour, where no shape is";
}

// Paints the area with the given clip onto an image that is grey all over, and returns it.
QImage PaintOverGrey(TMainFrm& Form, const TRect& Clip) {
    // Grey is a colour this test's drawing does not use, so a pixel still grey afterwards is one
    // the paint left alone.
    return PaintedArea(*Form.PaintBox, {AreaWidth, AreaHeight}, Clip, 1.0, Rendering::Chosen,
                       QColor(0x80, 0x80, 0x80));
}

TEST_F(MainFrmTest, APartialPaintFillsOnlyItsClipAndDrawsEveryShapeClippedToIt) {
    Drag({10, 10}, {100, 80});
    Form->ComboBox1->SetItemIndex(1);
    Drag({60, 50}, {160, 120});
    // The full paint is first checked against the window, then serves as the reference for the
    // partial one.
    const QImage Whole = PaintOverGrey(*Form, {0, 0, AreaWidth, AreaHeight});
    ASSERT_EQ(Whole, Screen()) << "a paint of the whole area shows what the window shows";
    // Cuts through both shapes and their overlap, so each has parts inside and outside the clip.
    const TRect Clip{50, 40, 130, 100};
    const QImage Part = PaintOverGrey(*Form, Clip);
    for (int Y = 0; Y < AreaHeight; ++Y)
        for (int X = 0; X < AreaWidth; ++X) {
            // The right and bottom edges are exclusive: x 129 is inside this clip and x 130 is
            // not.
            const bool InClip = X >= Clip.Left && X < Clip.Right && Y >= Clip.Top && Y < Clip.Bottom;
            ASSERT_EQ(At(Part, X, Y), InClip ? At(Whole, X, Y) : 0x808080u) << X << "," << Y;
        }
}

TEST_F(MainFrmTest, ChangingAListRepaintsNothingAndOnlyTheNextShapeUsesIt) {
    Drag({10, 10}, {60, 60});
    // Activating the window repaints all of it; that is the window system's doing, not the lists'.
    QWidget& KindList = WidgetOf(*Form->ComboBox1);
    QWidget& ColourList = WidgetOf(*Form->ComboBox2);
    // Key presses and focus need an active window, so this comes before the lists are used.
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    KindList.setFocus();
    // Lets paints that are still pending happen now, so they are not counted against the lists.
    QCoreApplication::processEvents();
    const QImage Before = Screen(); // a grab paints too
    const int PaintsBefore = Paints;
    // Down moves the kind from 0 to 1, Tab moves on to the colour list, and End picks the last of
    // its four items, index 3.
    QTest::keyClick(&KindList, Qt::Key_Down);
    QTest::keyClick(&KindList, Qt::Key_Tab);
    ASSERT_TRUE(ColourList.hasFocus());
    QTest::keyClick(&ColourList, Qt::Key_End);
    // Gives a repaint that the lists might have queued its chance to run before the count is
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(Form->ComboBox1->ItemIndex(), 1);
    EXPECT_EQ(Form->ComboBox2->ItemIndex(), 3);
    // Has to be checked before the next line, whose grab raises the count itself.
    EXPECT_EQ(Paints, PaintsBefore);
    EXPECT_EQ(Screen(), Before);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(KindOf(Last()), "TEllipse");
    EXPECT_EQ(ColourOf(Last()), clRed);

    Drag({100, 100}, {150, 150});
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(KindOf(Last()), "TRectangle");
    EXPECT_EQ(ColourOf(Last()), clBlack);
}

TEST_F(MainFrmTest, BeforeEachPaintTheCanvasTakesTheAreasFontAndColourAndKeepsItsPen) {
    std::vector<TFont> Fonts;
    std::vector<TColor> Brushes;
    std::vector<TColor> Pens;
    // Takes the place of the fixture's counting handler. The canvas is read before the form
    // paints, because painting changes the brush. The pen is set afterwards, so that the second
    // paint can show whether it carries over.
    Form->PaintBox->OnPaint = [&](TObject& Sender) {
        TCanvas& Canvas = Form->PaintBox->Canvas;
        Fonts.push_back(Canvas.Font);
        Brushes.push_back(Canvas.Brush.Color);
        Pens.push_back(Canvas.Pen.Color);
        Form->PaintBoxPaint(Sender);
        Canvas.Pen.Color = clBlue;
    };
    // Repaint paints before it returns, so two calls give two entries in each vector.
    Form->PaintBox->Repaint();
    Form->PaintBox->Repaint();
    ASSERT_EQ(Fonts.size(), 2u);
    for (int Paint = 0; Paint < 2; ++Paint) {
        EXPECT_EQ(Fonts[Paint], (TFont{"MS Sans Serif", -11, clWindowText, {}}))
            << "the window's font, inherited";
        EXPECT_EQ(Brushes[Paint], clBtnFace) << "the area's own colour, not the white the last paint left";
    }
    EXPECT_EQ(Pens[0], clBlack);
    EXPECT_EQ(Pens[1], clBlue) << "the pen as the last paint left it";
}

TEST_F(MainFrmTest, DestroyingTheWindowHidesItThenFreesTheList) {
    Drag({10, 10}, {60, 60});
    bool HiddenFirst = false;
    int ShapesAtDestroy = -1;
    bool ListFreed = false;
    TMainFrm* Window = Form.get(); // the owning pointer is cleared before the form is freed
    // The count is read before FormDestroy, which frees the list and leaves Shapes() null. The
    // results go into locals because the form is gone once reset returns.
    Window->OnDestroy = [&](TObject& Sender) {
        HiddenFirst = !Window->Visible();
        ShapesAtDestroy = Window->Shapes()->Count();
        Window->FormDestroy(Sender);
        ListFreed = Window->Shapes() == nullptr;
    };
    Form.reset();
    EXPECT_TRUE(HiddenFirst);
    EXPECT_EQ(ShapesAtDestroy, 1);
    EXPECT_TRUE(ListFreed);
}

} // namespace
