#include "FormOfTest.h"
#include "controls/ComboBox.h"
#include "controls/Label.h"
#include "controls/PaintBox.h"
#include "controls/Panel.h"
#include "controls/widget/WidgetOf.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// A form with one control of each kind whose own behaviour is checked here.
class TControlsForm final : public TFormOfTest<TControlsForm> {
public:
    static const TFormClass<TControlsForm> Class;

    TLabel* Text{};
    TComboBox* List{};
    TPaintBox* Area{};
    TPanel* Bar{};
};

const TFormClass<TControlsForm> TControlsForm::Class{
    "TControlsForm",
    "",
    {PUBLISHED(TControlsForm, Text), PUBLISHED(TControlsForm, List), PUBLISHED(TControlsForm, Area),
     PUBLISHED(TControlsForm, Bar)},
};

TFormPtr<TControlsForm> MakeForm() {
    return TControlsForm::FromText(R"({"Name": "Form", "Class": "TControlsForm", "Children": [
        {"Name": "Text", "Class": "TLabel", "Properties": {"Caption": "Hello"}},
        {"Name": "List", "Class": "TComboBox"},
        {"Name": "Area", "Class": "TPaintBox"},
        {"Name": "Bar", "Class": "TPanel", "Properties": {"Caption": "Tools"}}]})",
                                   "controls.json");
}

// A reader meets a panel as a bar of controls named by its caption, and a label by its text.
TEST(Controls, APanelIsAToolBarNamedByItsCaptionAndALabelByItsText) {
    const auto Form = MakeForm();
    QAccessibleInterface* Bar = QAccessible::queryAccessibleInterface(&WidgetOf(*Form->Bar));
    ASSERT_NE(Bar, nullptr);
    EXPECT_EQ(Bar->role(), QAccessible::ToolBar);
    EXPECT_EQ(Bar->text(QAccessible::Name), "Tools");
    EXPECT_EQ(Bar->text(QAccessible::Description), "") << "only the name is the caption";
    QAccessibleInterface* Text = QAccessible::queryAccessibleInterface(&WidgetOf(*Form->Text));
    EXPECT_EQ(Text->role(), QAccessible::StaticText);
    EXPECT_EQ(Text->text(QAccessible::Name), "Hello");
}

// A negative height is the characters' own height in pixels; a positive one is the whole line, of which
// the characters take less.
TEST(Controls, AFontHeightIsTheCharactersWhenNegativeAndTheWholeLineWhenPositive) {
    const auto Form = MakeForm();
    for (const int Height : {-11, -13, -40, 11, 13, 20, 40}) {
        // A face whose line is taller than its characters, as the desktop's are; the window's own font
        // falls back to one.
        TFont Font{"MS Sans Serif", Height, clWindowText, {}};
        QFont Face(QString::fromStdString(Font.Name));
        Face.setPixelSize(std::abs(Height));
        ASSERT_GT(QFontMetricsF(Face).height(), std::abs(Height) + 1.0)
            << QFontInfo(Face).family().toStdString() << " has no room between its lines to check with";
        Form->Text->SetFont(Font);
        const QFont Shown = WidgetOf(*Form->Text).font();
        if (Height < 0) {
            EXPECT_EQ(Shown.pixelSize(), -Height);
        } else {
            EXPECT_LT(Shown.pixelSize(), Height) << "the characters of a " << Height << "-pixel line";
            EXPECT_NEAR(QFontMetricsF(Shown).height(), Height, 1.0) << "a line of " << Height << " pixels";
        }
        EXPECT_EQ(Form->Text->Font().Height, Height) << "the font keeps the height it was given";
    }
}

TEST(Controls, ADropDownListSelectsNothingUntilAnIndexIsSetAndNothingAgainWhenItsItemsChange) {
    const auto Form = MakeForm();
    TComboBox& List = *Form->List;
    EXPECT_EQ(List.ItemIndex(), -1);
    List.SetItems({"a", "b", "c"});
    EXPECT_EQ(List.ItemIndex(), -1) << "items alone select none of them";
    List.SetItemIndex(2);
    EXPECT_EQ(List.ItemIndex(), 2);
    List.SetItems({"d", "e"});
    EXPECT_EQ(List.ItemIndex(), -1) << "new items select none of them";
    List.SetItemIndex(1);
    List.SetItemIndex(-1);
    EXPECT_EQ(List.ItemIndex(), -1);
    EXPECT_THROW(List.SetItemIndex(2), std::out_of_range);
    EXPECT_EQ(List.ItemIndex(), -1) << "a refused index changes nothing";
}

// Turning the wheel over a list on the way to somewhere else must not change it: only the list that has
// the keyboard focus takes the wheel.
TEST(Controls, ADropDownListTakesTheWheelOnlyWhileItHasTheFocus) {
    const auto Form = MakeForm();
    TComboBox& List = *Form->List;
    List.SetItems({"a", "b", "c"});
    List.SetItemIndex(0);
    QWidget& Widget = WidgetOf(List);
    Form->Show();
    WidgetOf(*Form).activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&WidgetOf(*Form)));
    const auto TurnDown = [&] {
        const QPointF At(Widget.width() / 2.0, Widget.height() / 2.0);
        QWheelEvent Wheel(At, Widget.mapToGlobal(At), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Marked as the window system's own, as a real wheel's is.
        QSpontaneKeyEvent::setSpontaneous(&Wheel);
        QApplication::sendEvent(&Widget, &Wheel);
    };

    Widget.clearFocus();
    TurnDown();
    EXPECT_EQ(List.ItemIndex(), 0) << "a list without the focus ignores the wheel";
    // That the wheel gives it no focus only a real window system can show: Qt gives a widget focus for a
    // wheel on the way from the window, which an event sent here skips. ProgramWindowTest turns a real
    // wheel over the real window for that.

    Widget.setFocus();
    ASSERT_TRUE(Widget.hasFocus());
    TurnDown();
    EXPECT_EQ(List.ItemIndex(), 1) << "the list with the focus takes the wheel";
}

// Where the screen is scaled, the pointer lies between the area's pixels: a press or release there is in
// the pixel it lies in, the one to its left and above, negative positions and a double click included.
TEST(Controls, APaintBoxReportsThePixelThatAPointerBetweenPixelsLiesIn) {
    const auto Form = MakeForm();
    TPaintBox& Area = *Form->Area;
    std::vector<std::pair<int, int>> Downs;
    std::vector<std::pair<int, int>> Ups;
    Area.OnMouseDown = [&](TObject&, TMouseButton, TShiftState, int X, int Y) { Downs.emplace_back(X, Y); };
    Area.OnMouseUp = [&](TObject&, TMouseButton, TShiftState, int X, int Y) { Ups.emplace_back(X, Y); };
    const struct {
        QPointF At;
        int X;
        int Y;
    } Cases[] = {{{10.5, 20.99}, 10, 20}, {{0.01, 0.67}, 0, 0}, {{199.999, 7.0}, 199, 7},
                 {{-0.25, -3.5}, -1, -4}, {{-1.0, 2.5}, -1, 2}, {{-0.999, -0.001}, -1, -1}};
    QWidget& Widget = WidgetOf(Area);
    for (const auto& Case : Cases) {
        for (const QEvent::Type Type :
             {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            QMouseEvent Event(Type, Case.At, Widget.mapToGlobal(Case.At), Qt::LeftButton,
                              Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(&Widget, &Event);
        }
        ASSERT_EQ(Downs.size(), 2u) << "a press and a double click's second press";
        for (const auto& Down : Downs)
            EXPECT_EQ(Down, (std::pair{Case.X, Case.Y}))
                << "pressed at " << Case.At.x() << "," << Case.At.y();
        ASSERT_EQ(Ups.size(), 1u);
        EXPECT_EQ(Ups[0], (std::pair{Case.X, Case.Y})) << "released at " << Case.At.x() << "," << Case.At.y();
        Downs.clear();
        Ups.clear();
    }
}

} // namespace
