#include "controls/drawing/AccessibleDrawing.h"
#include "Figures.h"
#include "FormOfTest.h"
#include "controls/PaintBox.h"
#include "controls/widget/PaintBoxPicture.h"
#include "controls/widget/WidgetOf.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QTest>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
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
            ++Runs;
            if (AskWhilePainting)
                AskedWhilePainting = AreaInterface()->childCount();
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

    QAccessibleInterface* AreaInterface() {
        return QAccessible::queryAccessibleInterface(&WidgetOf(*Form->Area));
    }

    TFormPtr<TDrawingForm> Form;
    std::vector<Figure> Figures;
    // Whether the handler starts with the white fill.
    bool Background{true};
    bool Exposed{};
    // How many times the handler has run.
    int Runs{};
    // Whether the handler asks the area how many shapes it holds, as a reader's question in a paint
    // would, and what it was told.
    bool AskWhilePainting{};
    int AskedWhilePainting{-1};
};

// A box in logical pixels on a screen at the origin, in the screen's own: each edge at the screen pixel
// nearest it.
QRect OnScreen(const QRect& Logical, qreal Ratio) {
    const auto Edge = [Ratio](int Side) { return static_cast<int>(std::lround(Side * Ratio)); };
    return QRect(QPoint(Edge(Logical.left()), Edge(Logical.top())),
                 QPoint(Edge(Logical.left() + Logical.width()), Edge(Logical.top() + Logical.height())) -
                     QPoint(1, 1));
}

// What the canvas's interface tells of a drawn area.
class AccessibleDrawingTest : public testing::Test, protected DrawnArea {
protected:
    void SetUp() override { ASSERT_TRUE(Exposed); }

    std::size_t Made() { return dynamic_cast<AccessibleArea&>(*AreaInterface()).Drawing()->Made(); }
    std::string Name() { return AreaInterface()->text(QAccessible::Name).toStdString(); }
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
    QAccessibleInterface* Area = AreaInterface();
    ASSERT_EQ(Area->childCount(), static_cast<int>(std::size(Cases)));
    EXPECT_EQ(Name(), "Drawing area, 6 shapes");
    const QPoint Origin = WidgetOf(*Form->Area).mapToGlobal(QPoint());
    const qreal Ratio = WidgetOf(*Form->Area).devicePixelRatioF();
    for (int Index = 0; Index < Area->childCount(); ++Index) {
        const auto& Case = Cases[Index];
        QAccessibleInterface* Shape = Area->child(Index);
        ASSERT_NE(Shape, nullptr) << Case.Name;
        EXPECT_EQ(Shape->role(), QAccessible::Graphic) << Case.Name;
        EXPECT_EQ(Shape->text(QAccessible::Name).toStdString(), Case.Name);
        EXPECT_EQ(Shape->text(QAccessible::Description).toStdString(), Case.Description) << Case.Name;
        const TRect& C = Case.Drawn.Corners;
        const QRect Box = QRect(QPoint(C.Left, C.Top), QPoint(C.Right - 1, C.Bottom - 1)).normalized();
        EXPECT_EQ(Shape->rect(), OnScreen(Box.translated(Origin), Ratio)) << Case.Name;
        EXPECT_EQ(Shape->parent(), Area) << Case.Name;
        EXPECT_EQ(Shape->childCount(), 0) << Case.Name;
        EXPECT_TRUE(Shape->isValid()) << Case.Name;
        EXPECT_FALSE(Shape->state().invisible) << Case.Name << ": a reader passes over what is invisible";
        EXPECT_EQ(Area->indexOfChild(Shape), Index) << Case.Name;
    }
}

// A reader's questions after a paint list the shapes once, whatever it asks and however often; while a
// reader listens, the repaint listed them itself.
TEST_F(AccessibleDrawingTest, TheShapesAreListedOnceForEveryQuestionAfterAPaint) {
    Figures.assign(50, Figure{Figure::Rectangle, {10, 10, 20, 20}, clRed});
    Form->Area->Repaint();
    const int Before = Runs;
    QAccessibleInterface* Area = AreaInterface();
    for (int Index = 0; Index < Area->childCount(); ++Index)
        EXPECT_EQ(Area->child(Index)->text(QAccessible::Name), "Red rectangle");
    EXPECT_EQ(Name(), "Drawing area, 50 shapes");
    EXPECT_EQ(Runs, Before + (QAccessible::isActive() ? 0 : 1));
}

// A question while the area paints, when the handler cannot run again, is answered with the shapes as
// last listed; the next question after the paint lists them anew.
TEST_F(AccessibleDrawingTest, AQuestionWhileTheAreaPaintsIsAnsweredWithTheShapesLastListed) {
    Figures.assign(3, Figure{Figure::Rectangle, {10, 10, 20, 20}, clRed});
    Form->Area->Repaint();
    ASSERT_EQ(AreaInterface()->childCount(), 3);
    Figures.assign(5, Figure{Figure::Ellipse, {10, 10, 30, 30}, clBlue});
    // A paint of the platform's: the shapes are to be listed anew at the next question.
    WidgetOf(*Form->Area).repaint();
    AskWhilePainting = true;
    Form->Area->Repaint();
    AskWhilePainting = false;
    EXPECT_EQ(AskedWhilePainting, 3);
    EXPECT_EQ(AreaInterface()->childCount(), 5);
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
        EXPECT_EQ(AreaInterface()->text(QAccessible::Description).toStdString(), "")
            << "only the name counts";
    }
}

// No shape's interface is made before a reader asks for it, each is made once, and one whose shape has
// gone from the drawing goes with it; a paint of a part leaves the shapes of the whole.
TEST_F(AccessibleDrawingTest, AShapesInterfaceIsMadeWhenAskedForAndGoesWithTheShape) {
    for (int Index = 0; Index < 1'000; ++Index)
        Figures.push_back(
            {Figure::Ellipse, {Index % 190, Index % 110, Index % 190 + 10, Index % 110 + 10}, clBlue});
    Form->Area->Repaint();
    QAccessibleInterface* Area = AreaInterface();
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
    QAccessibleInterface* Theirs = Other.AreaInterface()->child(1);
    ASSERT_NE(Theirs, nullptr);
    ASSERT_EQ(AreaInterface()->childCount(), 3) << "this area holds a shape of that index too";
    EXPECT_EQ(AreaInterface()->indexOfChild(Theirs), -1);
    EXPECT_EQ(Other.AreaInterface()->indexOfChild(Theirs), 1);
    // Fewer shapes than before, with fewer interfaces made than shapes.
    Other.Figures.clear();
    Other.Form->Area->Repaint();
    EXPECT_EQ(Other.AreaInterface()->childCount(), 0);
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
        EXPECT_EQ(AreaInterface()->childCount(), Case.Shapes) << Case.What;
    }
}

// The shape under a point is the newest with a pixel of its own there, whatever boxes hold it, and at
// every scale the place a shape gives leads back to it. Where no shape is, the area itself is.
TEST_F(AccessibleDrawingTest, TheShapeAtAPointIsTheNewestWithAPixelThere) {
    enum { Uncovered = -1, Outside = -2 };
    Figures = {
        {Figure::Rectangle, {10, 10, 110, 90}, clRed},
        {Figure::Ellipse, {40, 20, 140, 100}, clBlue},
        {Figure::Rectangle, {150, 10, 190, 50}, clGreen},
        {Figure::Rectangle, {50, 100, 70, 140}, clBlack}, // reaching below the area
    };
    Form->Area->Repaint();
    QAccessibleInterface* Area = AreaInterface();
    ASSERT_EQ(Area->childCount(), 4);
    const QWidget& Widget = WidgetOf(*Form->Area);
    const qreal Ratio = Widget.devicePixelRatioF();
    const struct {
        const char* Where;
        QPoint At; // in the area's own pixels
        int Shape; // or Uncovered, or Outside the area
    } Cases[] = {
        {"inside both", {80, 60}, 1},
        {"in the ellipse's box but outside its curve, over the rectangle", {42, 22}, 0},
        {"in the ellipse's box but outside its curve, over nothing", {138, 98}, Uncovered},
        {"on the ellipse's outline at the middle of its left side", {40, 60}, 1},
        {"one pixel left of that", {39, 60}, 0},
        {"in the rectangle alone", {12, 12}, 0},
        {"the last pixel of the last rectangle", {189, 49}, 2},
        {"one past it", {190, 50}, Uncovered},
        {"over no shape", {5, 110}, Uncovered},
        {"the area's last pixel", {199, 119}, Uncovered},
        {"the area's first row", {60, 0}, Uncovered},
        {"past the area", {200, 60}, Outside},
        {"above it", {60, -1}, Outside},
        {"below it", {60, 120}, Outside},
    };
    QAccessibleInterface* Bare = dynamic_cast<AccessibleArea&>(*Area).Drawing()->Uncovered();
    ASSERT_NE(Bare, nullptr);
    EXPECT_EQ(Bare->role(), QAccessible::Canvas);
    EXPECT_EQ(Bare->text(QAccessible::Name), Area->text(QAccessible::Name));
    EXPECT_EQ(Bare->rect(), Area->rect());
    EXPECT_EQ(Bare->parent(), Area);
    EXPECT_TRUE(Bare->isValid());
    EXPECT_EQ(Area->indexOfChild(Bare), -1) << "none of the area's children";
    for (const auto& Case : Cases) {
        // The middle of the pixel on the screen, as a pointer over it would be.
        const QRect Pixel = OnScreen(QRect(Widget.mapToGlobal(Case.At), QSize(1, 1)), Ratio);
        QAccessibleInterface* Found = Area->childAt(Pixel.center().x(), Pixel.center().y());
        QAccessibleInterface* Expected = Case.Shape == Uncovered ? Bare
                                         : Case.Shape == Outside ? nullptr
                                                                 : Area->child(Case.Shape);
        EXPECT_EQ(Found, Expected) << Case.Where;
    }
    // An ellipse is symmetric about its box's middle: on a row near its top, the last column it has a
    // pixel in mirrors the first, and the next is none of its own.
    const auto At = [&](int X, int Y) {
        const QRect Pixel = OnScreen(QRect(Widget.mapToGlobal(QPoint(X, Y)), QSize(1, 1)), Ratio);
        return Area->childAt(Pixel.center().x(), Pixel.center().y());
    };
    int First = 40;
    while (First < 140 && At(First, 24) != Area->child(1))
        ++First;
    ASSERT_LT(First, 90) << "the ellipse has no pixel on row 24";
    EXPECT_EQ(At(40 + 140 - 1 - First, 24), Area->child(1)) << "the column mirroring " << First;
    EXPECT_NE(At(40 + 140 - First, 24), Area->child(1)) << "the column past it";
    for (int Index = 0; Index < 3; ++Index) {
        QAccessibleInterface* Shape = Area->child(Index);
        const QRect Place = Shape->rect();
        EXPECT_EQ(Place.width(), std::lround(Place.width() / Ratio) * Ratio) << Index;
        if (Index != 1) { // an ellipse has no pixel of its own at its box's corner
            EXPECT_EQ(Area->childAt(Place.left(), Place.top()), Shape) << Index;
        }
    }
}

// The shapes as a table of one column, a shape a row; every cell the table gives has its place in it,
// since Qt's bridge reads it without asking whether there is a cell.
TEST_F(AccessibleDrawingTest, TheShapesAreATableOfOneColumnWhoseEveryCellHasAPlace) {
    Figures.assign(3, Figure{Figure::Rectangle, {10, 10, 20, 20}, clRed});
    Form->Area->Repaint();
    QAccessibleInterface* Area = AreaInterface();
    QAccessibleTableInterface* Table = Area->tableInterface();
    ASSERT_NE(Table, nullptr);
    EXPECT_EQ(Table->rowCount(), 3);
    EXPECT_EQ(Table->columnCount(), 1);
    for (int Row = 0; Row < 3; ++Row) {
        QAccessibleInterface* Cell = Table->cellAt(Row, 0);
        ASSERT_EQ(Cell, Area->child(Row));
        ASSERT_NE(Cell->tableCellInterface(), nullptr) << Row;
        EXPECT_EQ(Cell->tableCellInterface()->rowIndex(), Row);
        EXPECT_EQ(Cell->tableCellInterface()->table(), Area);
    }
    // Nothing of a drawing is selected, and nothing can be.
    EXPECT_EQ(Table->selectedCellCount() + Table->selectedRowCount() + Table->selectedColumnCount(), 0);
    EXPECT_TRUE(Table->selectedCells().isEmpty() && Table->selectedRows().isEmpty() &&
                Table->selectedColumns().isEmpty());
    EXPECT_FALSE(Table->isRowSelected(0) || Table->isColumnSelected(0));
    EXPECT_FALSE(Table->selectRow(0) || Table->selectColumn(0) || Table->unselectRow(0) ||
                 Table->unselectColumn(0));
    EXPECT_FALSE(Table->cellAt(0, 0)->tableCellInterface()->isSelected());
    for (const auto& [Row, Column] : {std::pair{3, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        QAccessibleInterface* Cell = Table->cellAt(Row, Column);
        ASSERT_NE(Cell, nullptr) << Row << ", " << Column;
        ASSERT_NE(Cell->tableCellInterface(), nullptr) << Row << ", " << Column;
        EXPECT_EQ(Cell->tableCellInterface()->rowIndex(), -1) << "no shape's row";
    }
}

// A shape out of view is still the drawing's, only not on screen: a resize changes no child.
TEST_F(AccessibleDrawingTest, AShapeOutOfViewIsStillTheDrawingsButOffScreen) {
    Figures = {
        {Figure::Rectangle, {10, 10, 50, 50}, clRed},
        {Figure::Ellipse, {150, 90, 190, 115}, clBlue},
        {Figure::Rectangle, {250, 10, 300, 40}, clGreen},
    };
    Form->Area->Repaint();
    QAccessibleInterface* Area = AreaInterface();
    ASSERT_EQ(Area->childCount(), 3) << "a shape drawn past the area is the drawing's too";
    EXPECT_FALSE(Area->child(1)->state().offscreen);
    EXPECT_TRUE(Area->child(2)->state().offscreen);
    Form->Area->SetBounds(8, 12, 100, 60);
    Form->Area->Repaint();
    EXPECT_EQ(Area->childCount(), 3);
    EXPECT_EQ(Name(), "Drawing area, 3 shapes");
    EXPECT_FALSE(Area->child(0)->state().offscreen);
    EXPECT_TRUE(Area->child(1)->state().offscreen) << "shrunk out of view";
    EXPECT_FALSE(Area->child(1)->state().invisible) << "still a shape a reader may review";
    QAccessibleInterface* Bare = dynamic_cast<AccessibleArea&>(*Area).Drawing()->Uncovered();
    EXPECT_FALSE(Bare->state().invisible);
    WidgetOf(*Form).hide();
    EXPECT_TRUE(Area->child(0)->state().invisible);
    EXPECT_TRUE(Bare->state().invisible) << "the uncovered area is as the area is";
}

// What a reader that listens is told, as the bridge would send it.
class ListenedDrawingTest : public AccessibleDrawingTest {
protected:
    struct Heard {
        QAccessible::Event Type;
        QAccessible::Role Role;
        std::string Name;
        int Index; // within its parent's children; -1 for none

        friend bool operator==(const Heard&, const Heard&) = default;
        friend std::ostream& operator<<(std::ostream& Out, const Heard& H) {
            return Out << "{" << H.Type << ", " << H.Role << ", \"" << H.Name << "\", " << H.Index << "}";
        }
    };

    void SetUp() override {
        if (!QAccessible::isActive())
            GTEST_SKIP() << "Qt tells only while a reader's bus is there (tests/x11/on-accessibility-bus.sh)";
        AccessibleDrawingTest::SetUp();
        Listening = this;
        QAccessible::installUpdateHandler(Hear);
    }
    void TearDown() override {
        QAccessible::installUpdateHandler(nullptr);
        Listening = nullptr;
    }

    // What a repaint, as a program makes one, tells a reader that listens.
    std::vector<Heard> Repainted() {
        Told.clear();
        Form->Area->Repaint();
        return std::exchange(Told, {});
    }

    static Heard Created(int Index, std::string Name) {
        return {QAccessible::ObjectCreated, QAccessible::Graphic, std::move(Name), Index};
    }
    static Heard Destroyed(int Index, std::string Name) {
        return {QAccessible::ObjectDestroyed, QAccessible::Graphic, std::move(Name), Index};
    }
    static Heard Renamed(std::string Name) {
        return {QAccessible::NameChanged, QAccessible::Canvas, std::move(Name), 0};
    }
    static Heard Said(std::string Text) {
        return {QAccessible::ObjectShow, QAccessible::Notification, std::move(Text), -1};
    }

    std::vector<Heard> Told;

private:
    static void Hear(QAccessibleEvent* Event) {
        QAccessibleInterface* Told = Event->accessibleInterface();
        if (Told == nullptr || Listening == nullptr)
            return;
        QAccessibleInterface* Parent = Told->parent();
        Listening->Told.push_back({Event->type(), Told->role(), Told->text(QAccessible::Name).toStdString(),
                                   Parent == nullptr ? -1 : Parent->indexOfChild(Told)});
    }
    static inline ListenedDrawingTest* Listening = nullptr;
};

TEST_F(ListenedDrawingTest, EachNewShapeIsToldAndSaidByName) {
    Figures = {{Figure::Ellipse, {10, 10, 50, 40}, clRed}};
    EXPECT_EQ(Repainted(), (std::vector{Created(0, "Red ellipse"), Renamed("Drawing area, 1 shape"),
                                        Said("Red ellipse, 1 shape")}));
    EXPECT_EQ(Repainted(), std::vector<Heard>{}) << "nothing changed";
    Figures.push_back({Figure::Rectangle, {20, 20, 60, 60}, clGreen});
    EXPECT_EQ(Repainted(), (std::vector{Created(1, "Green rectangle"), Renamed("Drawing area, 2 shapes"),
                                        Said("Green rectangle, 2 shapes")}));
}

// A reader that has met the uncovered area keeps its name too, so it hears the new count of both.
TEST_F(ListenedDrawingTest, TheUncoveredAreaIsRenamedWithTheArea) {
    Figures = {{Figure::Ellipse, {10, 10, 50, 40}, clRed}};
    Repainted();
    dynamic_cast<AccessibleArea&>(*AreaInterface()).Drawing()->Uncovered();
    Figures.push_back({Figure::Rectangle, {20, 20, 60, 60}, clGreen});
    const Heard Uncovered{QAccessible::NameChanged, QAccessible::Canvas, "Drawing area, 2 shapes", -1};
    EXPECT_EQ(Repainted(), (std::vector{Created(1, "Green rectangle"), Renamed("Drawing area, 2 shapes"),
                                        Uncovered, Said("Green rectangle, 2 shapes")}));
}

// Up to ToldOneByOne shapes at once, each is told; past it, only the count; either way one thing is said.
TEST_F(ListenedDrawingTest, ManyNewShapesAtOnceAreToldByTheirCountAndSaidOnce) {
    for (const int Count : {16, 17}) {
        Figures.clear();
        Repainted();
        Figures.assign(Count, Figure{Figure::Rectangle, {10, 10, 20, 20}, clBlue});
        Figures.back().Brush = clBlack;
        const std::vector<Heard> Got = Repainted();
        std::vector<Heard> Expected;
        if (Count <= 16)
            for (int Index = 0; Index < Count; ++Index)
                Expected.push_back(Created(Index, Index + 1 == Count ? "Black rectangle" : "Blue rectangle"));
        Expected.push_back(Renamed("Drawing area, " + std::to_string(Count) + " shapes"));
        Expected.push_back(Said("Black rectangle and " + std::to_string(Count - 1) + " more, " +
                                std::to_string(Count) + " shapes"));
        EXPECT_EQ(Got, Expected) << Count << " at once";
    }
}

// A shape gone is told while it is still there, so that the bridge can name it; one changed in place is
// another shape, told as gone and come, the count unchanged.
TEST_F(ListenedDrawingTest, AShapeGoneOrChangedInPlaceIsTold) {
    Figures = {{Figure::Ellipse, {10, 10, 50, 40}, clRed},
               {Figure::Ellipse, {20, 10, 60, 40}, clGreen},
               {Figure::Rectangle, {30, 10, 70, 40}, clBlue}};
    Repainted();
    for (int Index = 0; Index < 3; ++Index)
        AreaInterface()->child(Index); // as a reader that has looked at each

    Figures[1].Brush = clBlack;
    EXPECT_EQ(Repainted(), (std::vector{Destroyed(2, "Blue rectangle"), Destroyed(1, "Green ellipse"),
                                        Created(1, "Black ellipse"), Created(2, "Blue rectangle"),
                                        Said("Blue rectangle and 1 more, 3 shapes")}));
    Figures.pop_back();
    EXPECT_EQ(Repainted(), (std::vector{Destroyed(2, "Blue rectangle"), Renamed("Drawing area, 2 shapes"),
                                        Said("1 shape removed, 2 shapes")}));
    Figures.clear();
    EXPECT_EQ(Repainted(),
              (std::vector{Destroyed(1, "Black ellipse"), Destroyed(0, "Red ellipse"),
                           Renamed("Drawing area, no shapes"), Said("2 shapes removed, no shapes")}));
}

// Where the handler draws no background, every figure is a shape, and all of them may go.
TEST_F(ListenedDrawingTest, EveryShapeOfADrawingWithoutBackgroundMayGo) {
    Background = false;
    Figures = {{Figure::Ellipse, {10, 10, 50, 40}, clRed}};
    Repainted();
    Figures.clear();
    EXPECT_EQ(Repainted(), (std::vector{Destroyed(0, "Red ellipse"), Renamed("Drawing area, no shapes"),
                                        Said("1 shape removed, no shapes")}));
}

// A resize or an uncovering paints again without changing the drawing: a reader hears nothing of it.
TEST_F(ListenedDrawingTest, APaintThatChangesNoShapeAnnouncesNothing) {
    Figures = {{Figure::Ellipse, {10, 10, 50, 40}, clRed}, {Figure::Rectangle, {150, 80, 190, 110}, clBlue}};
    Repainted();
    Told.clear();
    Form->Area->SetBounds(8, 12, 100, 60);
    QImage Part(40, 40, QImage::Format_RGB32);
    PaintTo(*Form->Area, Part, {0, 0, 40, 40});
    EXPECT_EQ(AreaInterface()->childCount(), 2);
    EXPECT_EQ(Told, std::vector<Heard>{});
    EXPECT_EQ(Repainted(), std::vector<Heard>{});
}

TEST(ShapesChanged, SaysWhatCameOrWentAndHowManyThereAreNow) {
    const struct {
        std::size_t Added;
        const char* Newest;
        std::size_t Gone;
        std::size_t Count;
        const char* Said;
    } Cases[] = {
        {0, "", 0, 4, ""},
        {1, "Red ellipse", 0, 1, "Red ellipse, 1 shape"},
        {1, "Red ellipse", 1, 7, "Red ellipse, 7 shapes"},
        {2, "Blue rectangle", 0, 2, "Blue rectangle and 1 more, 2 shapes"},
        {0, "", 1, 0, "1 shape removed, no shapes"},
        {0, "", 3, 2, "3 shapes removed, 2 shapes"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ShapesChanged(Case.Added, Case.Newest, Case.Gone, Case.Count).toStdString(), Case.Said)
            << Case.Said;
}

} // namespace
