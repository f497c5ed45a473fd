/*
 * The window built from its definition is compared with a table of what that definition should
 * say, then tested for resizing, focus order and how a failing handler is reported. The table is
 * used twice: against the parsed definition, so that a property added on one side fails, and
 * against a newly created form, so that each value is seen to take effect. The error tests make
 * handlers throw and watch either the application object's hook or, with no hook set, the message
 * boxes it opens. That object is shared between tests, so a hook has to be removed again.
 */
#include "MainFrmFixture.h"

#include "forms/Application.h"
#include "forms/reading/DefinitionParser.h"
#include "forms/reading/FormReader.h"
#include "objects/Cast.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace WindowFacts;

// The window as its definition designs it, one row a component in the definition's order, each giving
// just what its component's definition sets. The window's bounds are its outer ones. A label sizes itself
// to its caption, so the size its row gives is the designer's guess.
struct TDesigned {
    // Members left at their defaults mean that the definition does not set the property. KeysOf
    // turns the others into the property names expected there.
    std::string_view Name{};
    std::string_view Class{};
    std::string_view Parent{}; // none for the window
    QRect Bounds{};
    TAlign Align{TAlign::alNone};
    // Optional, so that a caption set to nothing differs from none at all: Panel1 gives "" and its
    // definition must have the Caption key.
    std::optional<std::string> Caption{};
    std::optional<TColor> Color{};
    // Also optional because a false still counts as set: the paint box states false, so the key is
    // expected.
    std::optional<bool> ParentColor{};
    std::optional<TFont> Font{}; // without one, the parent's
    std::optional<int> TextHeight{};
    std::optional<int> TabOrder{}; // without one, Tab passes the control by
    std::vector<std::string> Items{};
    std::optional<int> ItemIndex{};
    std::optional<int> ItemHeight{};
    // True expects a Style key in the definition and a list that cannot be edited.
    bool DropDownList{};
    std::string_view FocusControl{};
    std::string_view AccessibleName{};
    std::string_view AccessibleDescription{};
    // A name listed here must also be in the test's Bound map, or the test fails instead of
    // passing over the event.
    std::vector<std::string_view> Events{};
    // What the reader takes only the one value of, and nothing shows.
    std::vector<std::string_view> Unshown{};
};

// The order is part of what is checked: a parent comes before its children, with siblings in the
// order they are created. A new component needs its row in the matching place.
const TDesigned Designed[] = {
    {.Name = "MainFrm",
     .Class = "TMainFrm",
     .Bounds = {DesignedLeft, DesignedTop, 548, 364},
     .Caption = Title,
     .Color = clBtnFace,
     .Font = TFont{.Name = "MS Sans Serif", .Height = -11, .Color = clWindowText, .Style = {}},
     .TextHeight = 13,
     .Events = {"OnCreate", "OnDestroy"},
     .Unshown = {"Font.Charset", "OldCreateOrder", "PixelsPerInch"}},
    {.Name = "PaintBox",
     .Class = "TPaintBox",
     .Parent = "MainFrm",
     .Bounds = {0, BarHeight, AreaWidth, AreaHeight},
     .Align = TAlign::alClient,
     .Color = clBtnFace,
     .ParentColor = false,
     .AccessibleName = "Drawing area",
     .AccessibleDescription =
         "Press a mouse button at one corner of a box and release it at the opposite corner "
         "to add a shape of the chosen kind and colour",
     .Events = {"OnMouseDown", "OnMouseUp", "OnPaint"}},
    {.Name = "Panel1",
     .Class = "TPanel",
     .Parent = "MainFrm",
     .Bounds = {0, 0, ClientWidth, BarHeight},
     .Align = TAlign::alTop,
     .Caption = "",
     .TabOrder = 0},
    {.Name = "Label1",
     .Class = "TLabel",
     .Parent = "Panel1",
     .Bounds = {32, 10, 71, 13},
     .Caption = "Select a shape",
     .FocusControl = "ComboBox1"},
    {.Name = "Label2",
     .Class = "TLabel",
     .Parent = "Panel1",
     .Bounds = {280, 10, 30, 13},
     .Caption = "Colour",
     .FocusControl = "ComboBox2"},
    {.Name = "ComboBox1",
     .Class = "TComboBox",
     .Parent = "Panel1",
     .Bounds = {KindListLeft, ListTop, ListWidth, ListHeight},
     .TabOrder = 0,
     .Items = {"Ellipse", "Rectangle"},
     .ItemIndex = 0,
     .ItemHeight = 13,
     .DropDownList = true},
    {.Name = "ComboBox2",
     .Class = "TComboBox",
     .Parent = "Panel1",
     .Bounds = {ColourListLeft, ListTop, ListWidth, ListHeight},
     .TabOrder = 1,
     .Items = {"Red", "Green", "Blue", "Black"},
     .ItemIndex = 0,
     .ItemHeight = 13,
     .DropDownList = true},
};

// The properties a row says its component's definition sets.
std::set<std::string> KeysOf(const TDesigned& Row) {
    // Every component must set its position and size, so these four need no condition.
    std::set<std::string> Keys{"Left", "Top", "Width", "Height"};
    // Adds a group of names when the row gives the value. One value can stand for several
    // properties, as a font does for four.
    const auto Add = [&](bool Given, std::initializer_list<const char*> Named) {
        if (Given)
            Keys.insert(Named.begin(), Named.end());
    };
    // alNone stands for "not set", so a definition that spelled it out would have a key too many
    // and fail.
    Add(Row.Align != TAlign::alNone, {"Align"});
    Add(Row.Caption.has_value(), {"Caption"});
    Add(Row.Color.has_value(), {"Color"});
    Add(Row.ParentColor.has_value(), {"ParentColor"});
    Add(Row.Font.has_value(), {"Font.Color", "Font.Height", "Font.Name", "Font.Style"});
    Add(Row.TextHeight.has_value(), {"TextHeight"});
    Add(Row.TabOrder.has_value(), {"TabOrder"});
    Add(!Row.Items.empty(), {"Items"});
    Add(Row.ItemIndex.has_value(), {"ItemIndex"});
    Add(Row.ItemHeight.has_value(), {"ItemHeight"});
    Add(Row.DropDownList, {"Style"});
    Add(!Row.FocusControl.empty(), {"FocusControl"});
    Add(!Row.AccessibleName.empty(), {"AccessibleName"});
    Add(!Row.AccessibleDescription.empty(), {"AccessibleDescription"});
    // These names are checked for presence alone, since the table holds no value for them.
    Keys.insert(Row.Unshown.begin(), Row.Unshown.end());
    return Keys;
}

// Serves a component's properties and its events alike. Dotted names such as "Font.Name" are
// single keys of the object, not nested ones, and a set makes their order irrelevant.
std::set<std::string> KeysOf(const QJsonObject& Object) {
    std::set<std::string> Keys;
    for (const QString& Key : Object.keys())
        Keys.insert(Key.toStdString());
    return Keys;
}

// The built-in definition, as the layer's parser reads it, holds just the table's components in its
// order, each with its parent, and sets just what its row gives: a property the table does not know
// fails, so nothing in the definition goes unchecked. Then every row is compared with what the window
// shows.
TEST_F(MainFrmTest, TheWindowIsWhatItsDefinitionSays) {
    // Root owns the tree that the pointers and name views below refer to, so it has to outlive the
    // walk.
    const TComponentDefinition Root =
        ParseDefinition(ReadResource(TMainFrm::Class.Definition), "frmMainFrm.json");
    // A stack of components still to visit, each with its parent's name. It gives a depth-first
    // walk without recursion.
    std::vector<std::pair<const TComponentDefinition*, std::string_view>> Pending{{&Root, ""}};
    std::size_t Index = 0;
    while (!Pending.empty()) {
        // The pair is copied out, because pop_back destroys the element.
        const auto [Component, Parent] = Pending.back();
        Pending.pop_back();
        SCOPED_TRACE(Component->Name);
        // Has to stop the test here, since the next line would read past the table's end.
        ASSERT_LT(Index, std::size(Designed)) << "a component the table does not know";
        const TDesigned& Row = Designed[Index++];
        EXPECT_EQ(Component->Name, Row.Name);
        EXPECT_EQ(Component->Class, Row.Class);
        EXPECT_EQ(Parent, Row.Parent);
        EXPECT_EQ(KeysOf(Component->Properties), KeysOf(Row));
        EXPECT_EQ(KeysOf(Component->Events), std::set<std::string>(Row.Events.begin(), Row.Events.end()));
        // Children are pushed last to first so that the first comes off the stack first. The form
        // pushes Panel1 and then PaintBox, so PaintBox is visited next, as in the table.
        for (auto Child = Component->Children.rbegin(); Child != Component->Children.rend(); ++Child)
            Pending.emplace_back(&*Child, Component->Name);
    }
    // Catches the opposite case: rows left over that the definition has no component for.
    EXPECT_EQ(Index, std::size(Designed));

    const TFormPtr<TMainFrm> Fresh = TForm::Create<TMainFrm>(); // the fixture replaces a handler
    // Ties each name in the table to the form's own member, so the checks also show that the
    // members point at the right controls.
    const std::map<std::string_view, TControl*> Controls{
        {"MainFrm", Fresh.get()},        {"PaintBox", Fresh->PaintBox}, {"Panel1", Fresh->Panel1},
        {"Label1", Fresh->Label1},       {"Label2", Fresh->Label2},     {"ComboBox1", Fresh->ComboBox1},
        {"ComboBox2", Fresh->ComboBox2},
    };
    for (const TDesigned& Row : Designed) {
        SCOPED_TRACE(Row.Name);
        ASSERT_TRUE(Controls.contains(Row.Name));
        TControl& Control = *Controls.at(Row.Name);
        EXPECT_EQ(Control.Name(), Row.Name);
        EXPECT_EQ(Control.Parent(), Row.Parent.empty() ? nullptr : Controls.at(Row.Parent));
        // Each cast is null unless the control is of that class, and the checks below use the
        // results as tests of class. This Form hides the fixture's member inside the loop.
        auto* Form = dynamic_cast<TForm*>(&Control);
        auto* Label = dynamic_cast<TLabel*>(&Control);
        auto* Area = dynamic_cast<TPaintBox*>(&Control);
        if (Form != nullptr) {
            const TForm::TOuterBounds Outer = Form->OuterBounds();
            EXPECT_EQ(QRect(Outer.Left, Outer.Top, Outer.Width, Outer.Height), Row.Bounds);
        } else if (Label != nullptr) {
            EXPECT_EQ(QPoint(Control.Left(), Control.Top()), Row.Bounds.topLeft());
            // The label's size is compared with what its widget asks for, because the size in the
            // row is not the one shown.
            EXPECT_EQ(QSize(Control.Width(), Control.Height()), WidgetOf(Control).sizeHint());
        } else {
            EXPECT_EQ(QRect(Control.Left(), Control.Top(), Control.Width(), Control.Height()), Row.Bounds);
        }
        EXPECT_EQ(Control.Align(), Row.Align);
        if (Row.Caption) {
            // A captioned control that is neither form nor label is taken to be a panel. A row
            // giving a caption to another class would need a branch of its own.
            EXPECT_EQ(Form != nullptr    ? Form->Caption()
                      : Label != nullptr ? Label->Caption()
                                         : As<TPanel>(Control).Caption(),
                      *Row.Caption);
        }
        if (Row.Color) {
            EXPECT_EQ(Control.Color(), *Row.Color);
        }
        if (Row.ParentColor) {
            EXPECT_EQ(As<TPaintBox>(Control).ParentColor(), *Row.ParentColor);
        }
        // The form has no parent to inherit from, but its row gives a font, so the empty one is
        // not used. Label1 gives none and must have Panel1's, which in turn comes from the form.
        const TFont Inherited = Control.Parent() == nullptr ? TFont{} : Control.Parent()->Font();
        EXPECT_EQ(Control.Font(), Row.Font.value_or(Inherited)) << "the font given, or the parent's";
        if (Row.TextHeight) {
            EXPECT_EQ(As<TForm>(Control).TextHeight(), *Row.TextHeight);
        }
        // Compared as optionals, so a control whose row gives no tab order must report none.
        EXPECT_EQ(Control.TabOrder(), Row.TabOrder);
        if (Row.Class == "TComboBox") {
            const auto& List = As<TComboBox>(Control);
            EXPECT_EQ(List.Items(), Row.Items);
            EXPECT_EQ(List.ItemIndex(), Row.ItemIndex);
            EXPECT_EQ(List.ItemHeight(), Row.ItemHeight);
            EXPECT_EQ(static_cast<QComboBox&>(WidgetOf(Control)).isEditable(), !Row.DropDownList)
                << "nothing can be typed";
        }
        if (!Row.FocusControl.empty()) {
            // Asserted first because the next line reads the linked control's name.
            ASSERT_NE(As<TLabel>(Control).FocusControl(), nullptr);
            EXPECT_EQ(Label->FocusControl()->Name(), Row.FocusControl);
        }
        if (!Row.AccessibleName.empty()) {
            EXPECT_EQ(WidgetOf(Control).accessibleName().toStdString(), Row.AccessibleName);
        }
        if (!Row.AccessibleDescription.empty()) {
            EXPECT_EQ(WidgetOf(Control).accessibleDescription().toStdString(), Row.AccessibleDescription);
        }
        // The null tests come first in each entry, so a handler is read only from a control of the
        // class that has it. For Panel1 all five come out false.
        const std::map<std::string_view, bool> Bound{
            {"OnCreate", Form != nullptr && Form->OnCreate},
            {"OnDestroy", Form != nullptr && Form->OnDestroy},
            {"OnMouseDown", Area != nullptr && Area->OnMouseDown},
            {"OnMouseUp", Area != nullptr && Area->OnMouseUp},
            {"OnPaint", Area != nullptr && Area->OnPaint},
        };
        // Without this loop an event missing from Bound would go unnoticed, as the next loop goes
        // through Bound's entries only.
        for (const std::string_view Event : Row.Events)
            EXPECT_TRUE(Bound.contains(Event)) << "the test does not check " << Event;
        // Checks both directions: an event in the row must have a handler, and one not in the row
        // must have none.
        for (const auto& [Event, Handled] : Bound)
            EXPECT_EQ(Handled, std::ranges::find(Row.Events, Event) != Row.Events.end()) << Event;

        // Created in the definition's order, each child's widget on its parent's.
        std::vector<const QWidget*> Children;
        // The children expected of this control, in table order. For a control that is no row's
        // parent, such as a list, this stays empty and its widget must have no child widgets.
        for (const TDesigned& Child : Designed)
            if (Child.Parent == Row.Name)
                Children.push_back(&WidgetOf(*Controls.at(Child.Name)));
        std::vector<const QWidget*> Widgets;
        // Qt keeps children in the order they were added, so comparing the vectors checks creation
        // order as well as parentage. Children that are not widgets are left out.
        for (const QObject* Child : WidgetOf(Control).children())
            if (Child->isWidgetType())
                Widgets.push_back(static_cast<const QWidget*>(Child));
        EXPECT_EQ(Widgets, Children);
    }
    // Each row was found in the map, so equal sizes show that no control in the map lacks a row.
    EXPECT_EQ(std::size(Designed), Controls.size());

    // What the definition gives rise to: the client area within the designed frame, and labels clear of
    // the lists they name.
    EXPECT_EQ(QSize(Fresh->Width(), Fresh->Height()), QSize(ClientWidth, ClientHeight)) << "the client area";
    // The label's width follows its text and font, so a longer caption could reach into the list
    // beside it even with the definition's positions unchanged.
    for (const TLabel* Label : {Fresh->Label1, Fresh->Label2})
        EXPECT_LE(Label->Left() + Label->Width(), Label->FocusControl()->Left()) << Label->Caption();
}

TEST_F(MainFrmTest, AResizeKeepsTheBarAndGivesTheDrawingAllTheRestInWhite) {
    Form->ComboBox1->SetItemIndex(1);
    Drag({400, 200}, {700, 420}); // reaches past the area as designed
    // Larger, smaller, then back to the start. At 300 wide the shape, which begins at x 400, is
    // wholly out of view and the area must be all white; the last size shows that the shape
    // survived that.
    for (const QSize Size : {QSize(800, 500), QSize(300, 120), QSize(ClientWidth, ClientHeight)}) {
        Window().resize(Size);
        // Lets the layout settle before the positions are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(
            QRect(Form->Panel1->Left(), Form->Panel1->Top(), Form->Panel1->Width(), Form->Panel1->Height()),
            QRect(0, 0, Size.width(), BarHeight));
        EXPECT_EQ(QRect(Form->PaintBox->Left(), Form->PaintBox->Top(), Form->PaintBox->Width(),
                        Form->PaintBox->Height()),
                  QRect(0, BarHeight, Size.width(), Size.height() - BarHeight));
        const QImage Image = Screen();
        ASSERT_EQ(Image.size(), QSize(Size.width(), Size.height() - BarHeight));
        for (int Y = 0; Y < Image.height(); ++Y)
            for (int X = 0; X < Image.width(); ++X) {
                // The corner at (700, 420) is exclusive, so the last column is 699 and the last
                // row 419.
                const bool InShape = X >= 400 && X < 700 && Y >= 200 && Y < 420;
                // The outline is one pixel wide and lies within the box, which makes x 400 and 699
                // and y 200 and 419 black and leaves the rest red.
                const QRgb Want = !InShape                                         ? White
                                  : (X == 400 || Y == 200 || X == 699 || Y == 419) ? Black
                                                                                   : Red;
                ASSERT_EQ(At(Image, X, Y), Want)
                    << X << "," << Y << " at " << Size.width() << "x" << Size.height();
            }
    }
}

TEST_F(MainFrmTest, FocusStartsOnTheKindListAndTabVisitsTheListsOnly) {
    // Qt reports a focus widget only while one of the program's windows is active.
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QWidget& KindList = WidgetOf(*Form->ComboBox1);
    QWidget& ColourList = WidgetOf(*Form->ComboBox2);
    // Nothing has been clicked or typed yet, so this is the focus the window gives by itself.
    EXPECT_EQ(QApplication::focusWidget(), &KindList);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &ColourList);
    Drag({10, 10}, {50, 50});
    EXPECT_EQ(QApplication::focusWidget(), &ColourList) << "a drag leaves the focus where it was";
    // From the last list Tab wraps round to the first, which shows that neither the bar nor the
    // drawing area is a stop on the way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &KindList);
    EXPECT_EQ(Area().focusPolicy(), Qt::NoFocus);
}

// Errors in handlers go to the application object; each ends its handler only.
class HandlerErrorTest : public MainFrmTest {
protected:
    // The message is copied into a string, because the text what() points to need not outlive the
    // exception.
    void SetUp() override {
        MainFrmTest::SetUp();
        Application.OnException = [this](TObject&, const std::exception& E) { Reports.push_back(E.what()); };
    }
    // The hook captures this fixture, and the application object outlives it. A hook left in place
    // would also fail the message box test, which requires that none is set.
    void TearDown() override { Application.OnException = nullptr; }

    std::vector<std::string> Reports;
};

TEST_F(HandlerErrorTest, AFailingHandlerIsReportedOnceAndTheWindowGoesOnWithEveryShape) {
    Drag({10, 10}, {60, 60});
    bool FailRelease = true;
    // exchange clears the flag before the throw, so the first release fails and later ones reach
    // the form's handler.
    Form->PaintBox->OnMouseUp = [&](TObject& Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        if (std::exchange(FailRelease, false))
            throw std::runtime_error("no room for a shape");
        Form->PaintBoxMouseUp(Sender, Button, Shift, X, Y);
    };
    Drag({100, 100}, {150, 150});
    EXPECT_EQ(Reports, std::vector<std::string>{"no room for a shape"});
    // The throw came before the form's handler was called, so the failed drag added nothing and
    // just the first shape remains.
    EXPECT_EQ(Count(), 1);

    bool FailPaint = true;
    Form->PaintBox->OnPaint = [&](TObject& Sender) {
        if (std::exchange(FailPaint, false))
            throw std::logic_error("cannot paint");
        Form->PaintBoxPaint(Sender);
    };
    // The release adds its shape and then repaints, and it is that paint that throws. Hence a
    // second report, yet two shapes in the list.
    Drag({200, 100}, {250, 150});
    EXPECT_EQ(Reports, (std::vector<std::string>{"no room for a shape", "cannot paint"}));
    ASSERT_EQ(Count(), 2) << "the shape was added before the paint failed";
    // The grab paints again, this time without failing. (225, 125) is the centre of the box from
    // (200, 100) to (250, 150), so it is fill.
    const QImage Image = Screen();
    EXPECT_EQ(At(Image, 30, 30), Red) << "the first shape is still drawn";
    EXPECT_EQ(At(Image, 225, 125), Red) << "and the one whose paint failed, on the next paint";
}

// The standard report, with no hook of the test's own: the error's text in a message box. The box opens
// once the failing handler has returned. While one box shows no other opens, so that a paint that keeps
// failing cannot pile boxes up. Once it is closed, the next failure has a box again.
TEST_F(MainFrmTest, AFailingHandlerIsShownInOneMessageBoxAtATime) {
    // With a hook set, the standard report would not be what is tested.
    ASSERT_FALSE(Application.OnException);
    // Fails on every paint, unlike the handlers above that fail once, so each repaint is a new
    // chance for a box to open.
    Form->PaintBox->OnPaint = [](TObject&) { throw std::runtime_error("cannot paint"); };
    // Counts visible boxes only, so one that is closed but not yet deleted is not taken for a
    // second box.
    const auto ShownBoxes = [] {
        std::vector<QMessageBox*> Boxes;
        for (QWidget* Window : QApplication::topLevelWidgets())
            if (auto* Box = qobject_cast<QMessageBox*>(Window); Box != nullptr && Box->isVisible())
                Boxes.push_back(Box);
        return Boxes;
    };
    std::size_t MostAtOnce = 0;
    std::vector<std::pair<std::string, std::string>> Shown; // each box's title and text
    // Counts timer ticks since the current box was first seen, and goes back to 0 when it is
    // closed.
    int Ticks = 0;
    bool Painting = false;
    bool OpenedInAPaint = false;
    // Painting is true just while the repaint runs. A box that ran its event loop inside the
    // failing paint would let the timer see it as true.
    const auto Repaint = [&] {
        Painting = true;
        Form->PaintBox->Repaint();
        Painting = false;
    };
    // Runs inside each box's own event loop: while a box shows, the paint fails twice more, and the box
    // is left open a while for any other to appear before it is closed.
    QTimer Watch;
    Watch.setInterval(5);
    QObject::connect(&Watch, &QTimer::timeout, [&] {
        const std::vector<QMessageBox*> Boxes = ShownBoxes();
        // Taken on each tick, before the branches below, so that a second box is noticed whenever
        // it appears during the wait.
        MostAtOnce = std::max(MostAtOnce, Boxes.size());
        if (Boxes.empty())
            return;
        if (Ticks++ == 0) {
            // Has to be read before the repaints below, which set Painting back to false.
            OpenedInAPaint = OpenedInAPaint || Painting;
            Shown.emplace_back(Boxes.front()->windowTitle().toStdString(),
                               Boxes.front()->text().toStdString());
            Repaint();
            Repaint();
        } else if (Ticks == 20) {
            // The box is closed on its 20th tick, roughly a tenth of a second after it was first
            // seen at 5 ms a tick. Closing every box found keeps a stray one from blocking the
            // wait.
            for (QMessageBox* Box : Boxes)
                Box->done(QMessageBox::Ok);
            Ticks = 0;
        }
    });
    Watch.start();
    // Returns once that many boxes have been recorded and none is left showing. After ten seconds
    // it gives up, so a box that never opens fails the checks at the end instead of hanging the
    // test.
    const auto WaitForBoxes = [&](std::size_t Count) {
        QElapsedTimer Waited;
        Waited.start();
        while ((Shown.size() < Count || !ShownBoxes().empty()) && Waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };

    Repaint();
    WaitForBoxes(1);
    // Comes after the first box is closed, so this failure must open a box of its own.
    Repaint();
    WaitForBoxes(2);

    EXPECT_FALSE(OpenedInAPaint) << "a box opened inside the paint that failed";
    EXPECT_EQ(MostAtOnce, 1u);
    // Repaint has run six times, twice from the test and twice during each box, but just two boxes
    // were shown: failures during a box are neither shown beside it nor saved up for later.
    EXPECT_EQ(Shown, (std::vector<std::pair<std::string, std::string>>{{"Error", "cannot paint"},
                                                                       {"Error", "cannot paint"}}));
}

} // namespace
