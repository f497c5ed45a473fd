#include "controls/widget/AccessibleDrawing.h"
#include "Figures.h"
#include "FormOfTest.h"
#include "controls/PaintBox.h"
#include "controls/widget/PaintBoxPicture.h"
#include "controls/widget/WidgetOf.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QTest>

#include <string>
#include <vector>

namespace {

class TDrawingForm final : public TFormOfTest<TDrawingForm> {
public:
    static const TFormClass<TDrawingForm> Class;

    TPaintBox* Area{};
};

const TFormClass<TDrawingForm> TDrawingForm::Class{
    "TDrawingForm",
    "",
    {PUBLISHED(TDrawingForm, Area)},
};

// A shown form with a paint box whose handler draws Figures over a white fill of the whole area, as a
// program does; offscreen, where nobody listens.
struct DrawnArea {
    DrawnArea() {
        Form = TDrawingForm::FromText(R"({"Name": "Form", "Class": "TDrawingForm",
            "Properties": {"Width": 216, "Height": 158},
            "Children": [{"Name": "Area", "Class": "TPaintBox",
                "Properties": {"Left": 8, "Top": 12, "Width": 200, "Height": 120,
                               "AccessibleName": "Drawing area"}}]})",
                                      "drawing.json");
        Form->Area->OnPaint = [this](TObject&) {
            TCanvas& Canvas = Form->Area->Canvas;
            if (Background) {
                Canvas.Brush.Color = clWhite;
                Canvas.FillRect(Canvas.ClipRect());
            }
            DrawAll(Canvas, Figures);
        };
        Form->Show();
        Exposed = QTest::qWaitForWindowExposed(&WidgetOf(*Form));
    }

    QAccessibleInterface* Canvas() { return QAccessible::queryAccessibleInterface(&WidgetOf(*Form->Area)); }

    TFormPtr<TDrawingForm> Form;
    std::vector<Figure> Figures;
    // Whether the handler starts with the white fill.
    bool Background{true};
    bool Exposed{};
};

// What the canvas's interface tells of a drawn area.
class AccessibleDrawingTest : public testing::Test, protected DrawnArea {
protected:
    void SetUp() override { ASSERT_TRUE(Exposed); }

    std::size_t Made() { return dynamic_cast<AccessibleCanvas&>(*Canvas()).Drawing()->Made(); }
    std::string Name() { return Canvas()->text(QAccessible::Name).toStdString(); }
};

// Each shape is a graphic, in drawing order, told by its colour and kind, its size and place in the
// area's pixels, and its box on screen. The background fill is none of them; a fill of a part is one.
TEST_F(AccessibleDrawingTest, EachShapeIsToldByColourKindSizeAndPlace) {
    const struct {
        Figure Drawn;
        const char* Name;
        const char* Description;
    } Cases[] = {
        {{Figure::Ellipse, {120, 64, 160, 94}, clRed}, "Red ellipse", "40 by 30 pixels at 120, 64"},
        {{Figure::Rectangle, {50, 40, 10, 20}, clBlack}, "Black rectangle", "40 by 20 pixels at 10, 20"},
        {{Figure::Ellipse, {0, 0, 3, 200}, TColor{0xFF0080}}, "#8000FF ellipse", "3 by 200 pixels at 0, 0"},
        {{Figure::Rectangle, {-10, -5, 30, 7}, clGreen}, "Green rectangle", "40 by 12 pixels at -10, -5"},
        {{Figure::Fill, {180, 100, 200, 120}, clBlue},
         "Blue rectangle without outline",
         "20 by 20 pixels at 180, 100"},
        {{Figure::Ellipse, {5, 6, 7, 8}, clWhite}, "White ellipse", "2 by 2 pixels at 5, 6"},
    };
    for (const auto& Case : Cases)
        Figures.push_back(Case.Drawn);
    Form->Area->Repaint();
    QAccessibleInterface* Area = Canvas();
    ASSERT_EQ(Area->childCount(), static_cast<int>(std::size(Cases)));
    EXPECT_EQ(Name(), "Drawing area, 6 shapes");
    const QPoint Origin = WidgetOf(*Form->Area).mapToGlobal(QPoint());
    for (int Index = 0; Index < Area->childCount(); ++Index) {
        const auto& Case = Cases[Index];
        QAccessibleInterface* Shape = Area->child(Index);
        ASSERT_NE(Shape, nullptr) << Case.Name;
        EXPECT_EQ(Shape->role(), QAccessible::Graphic) << Case.Name;
        EXPECT_EQ(Shape->text(QAccessible::Name).toStdString(), Case.Name);
        EXPECT_EQ(Shape->text(QAccessible::Description).toStdString(), Case.Description) << Case.Name;
        const TRect& C = Case.Drawn.Corners;
        const QRect Box = QRect(QPoint(C.Left, C.Top), QPoint(C.Right - 1, C.Bottom - 1)).normalized();
        EXPECT_EQ(Shape->rect(), Box.translated(Origin)) << Case.Name;
        EXPECT_EQ(Shape->parent(), Area) << Case.Name;
        EXPECT_EQ(Shape->childCount(), 0) << Case.Name;
        EXPECT_TRUE(Shape->isValid()) << Case.Name;
        EXPECT_FALSE(Shape->state().invisible) << Case.Name << ": a reader passes over what is invisible";
        EXPECT_EQ(Area->indexOfChild(Shape), Index) << Case.Name;
    }
    const QPoint InBoth = Origin + QPoint(6, 7); // in the black rectangle and in the white ellipse over it
    EXPECT_EQ(Area->childAt(InBoth.x(), InBoth.y()), Area->child(5)) << "the newest shape at a point";
}

TEST_F(AccessibleDrawingTest, TheAreaIsNamedWithHowManyShapesItHolds) {
    const struct {
        int Count;
        const char* Name;
    } Cases[] = {{0, "Drawing area, no shapes"}, {1, "Drawing area, 1 shape"}, {3, "Drawing area, 3 shapes"}};
    for (const auto& Case : Cases) {
        Figures.assign(Case.Count, Figure{Figure::Rectangle, {10, 10, 20, 20}, clRed});
        Form->Area->Repaint();
        EXPECT_EQ(Name(), Case.Name);
        EXPECT_EQ(Canvas()->text(QAccessible::Description).toStdString(), "") << "only the name counts";
    }
}

// No shape's interface is made before a reader asks for it, each is made once, and one whose shape has
// gone from the drawing goes with it; a paint of a part leaves the shapes of the whole.
TEST_F(AccessibleDrawingTest, AShapesInterfaceIsMadeWhenAskedForAndGoesWithTheShape) {
    for (int Index = 0; Index < 1'000; ++Index)
        Figures.push_back(
            {Figure::Ellipse, {Index % 190, Index % 110, Index % 190 + 10, Index % 110 + 10}, clBlue});
    Form->Area->Repaint();
    QAccessibleInterface* Area = Canvas();
    EXPECT_EQ(Area->childCount(), 1'000);
    EXPECT_EQ(Name(), "Drawing area, 1000 shapes");
    EXPECT_EQ(Made(), 0u) << "the count and the name need no shape's interface";
    EXPECT_EQ(Area->child(1'000), nullptr) << "one past the last shape";
    EXPECT_EQ(Area->child(-1), nullptr);
    QAccessibleInterface* Last = Area->child(999);
    ASSERT_NE(Last, nullptr);
    EXPECT_EQ(Area->child(999), Last);
    EXPECT_EQ(Made(), 1u);
    const QAccessible::Id LastId = QAccessible::uniqueId(Last);
    QAccessibleInterface* Kept = Area->child(3);

    QImage Part(40, 40, QImage::Format_RGB32);
    PaintTo(*Form->Area, Part, {0, 0, 40, 40});
    EXPECT_EQ(Area->childCount(), 1'000) << "a paint of a part records only the figures reaching it";

    // A shape that changes in place is another shape, with an interface of its own.
    Figures[7].Brush = clGreen;
    Form->Area->Repaint();
    QAccessibleInterface* Changed = Area->child(7);
    ASSERT_NE(Changed, nullptr);
    EXPECT_TRUE(Changed->isValid());
    EXPECT_EQ(Changed->text(QAccessible::Name).toStdString(), "Green ellipse");
    EXPECT_EQ(Area->indexOfChild(Changed), 7);

    Figures.resize(500);
    Form->Area->Repaint();
    EXPECT_EQ(Area->childCount(), 500);
    EXPECT_EQ(QAccessible::accessibleInterface(LastId), nullptr) << "the gone shape's interface is deleted";
    EXPECT_EQ(Area->child(3), Kept) << "an unchanged shape keeps its interface";
    EXPECT_EQ(Made(), 2u) << "the kept shape's and the changed one's";
}

// A shape belongs to the area that drew it: another area does not count it among its own.
TEST_F(AccessibleDrawingTest, AnotherAreasShapeIsNoneOfThisAreasChildren) {
    Figures.assign(3, Figure{Figure::Rectangle, {10, 10, 20, 20}, clRed});
    Form->Area->Repaint();
    DrawnArea Other;
    ASSERT_TRUE(Other.Exposed);
    Other.Figures = Figures;
    Other.Form->Area->Repaint();
    QAccessibleInterface* Theirs = Other.Canvas()->child(1);
    ASSERT_NE(Theirs, nullptr);
    ASSERT_EQ(Canvas()->childCount(), 3) << "this area holds a shape of that index too";
    EXPECT_EQ(Canvas()->indexOfChild(Theirs), -1);
    EXPECT_EQ(Other.Canvas()->indexOfChild(Theirs), 1);
    // Fewer shapes than before, with fewer interfaces made than shapes.
    Other.Figures.clear();
    Other.Form->Area->Repaint();
    EXPECT_EQ(Other.Canvas()->childCount(), 0);
}

// Only a fill of the whole area that starts the paint is its background: a rectangle that covers it
// all, first, is a shape.
TEST_F(AccessibleDrawingTest, AFirstFigureOtherThanAFillOfTheWholeAreaIsAShape) {
    Background = false;
    const struct {
        const char* What;
        Figure First;
        int Shapes;
    } Cases[] = {
        {"a fill of the whole area", {Figure::Fill, {0, 0, 200, 120}, clWhite}, 1},
        {"a rectangle over the whole area", {Figure::Rectangle, {0, 0, 200, 120}, clWhite}, 2},
        {"a fill one pixel short of it", {Figure::Fill, {0, 0, 199, 120}, clWhite}, 2},
    };
    for (const auto& Case : Cases) {
        Figures = {Case.First, {Figure::Ellipse, {10, 10, 20, 20}, clRed}};
        Form->Area->Repaint();
        EXPECT_EQ(Canvas()->childCount(), Case.Shapes) << Case.What;
    }
}

} // namespace
