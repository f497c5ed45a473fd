#include "MainFrmFixture.h"

#include <QAccessible>
#include <QComboBox>

#include <vector>

namespace {

using namespace WindowFacts;

QString Said(QWidget& Widget, QAccessible::Text What) {
    QAccessibleInterface* Interface = QAccessible::queryAccessibleInterface(&Widget);
    return Interface == nullptr ? QString("(no accessible interface)") : Interface->text(What);
}

QAccessible::Role RoleOf(QWidget& Widget) {
    QAccessibleInterface* Interface = QAccessible::queryAccessibleInterface(&Widget);
    return Interface == nullptr ? QAccessible::NoRole : Interface->role();
}

// What a screen reader finds: each list named by the label before it through Qt's labelling relation
// (on Linux a list's own name is its current item), the drawing area named and described, and no
// mnemonic on any caption.
TEST_F(MainFrmTest, AScreenReaderNamesTheListsAfterTheirLabelsAndDescribesTheDrawingArea) {
    const struct {
        const TComboBox* List;
        const TLabel* Label;
        const char* Name;
    } Lists[] = {{Form->ComboBox1, Form->Label1, "Select a shape"},
                 {Form->ComboBox2, Form->Label2, "Colour"}};
    for (const auto& Case : Lists) {
        QWidget& List = WidgetOf(*Case.List);
        QAccessibleInterface* Interface = QAccessible::queryAccessibleInterface(&List);
        ASSERT_NE(Interface, nullptr);
        const auto Labels = Interface->relations(QAccessible::Label);
        ASSERT_EQ(Labels.size(), 1) << Case.Name;
        EXPECT_EQ(Labels.first().first->object(), &WidgetOf(*Case.Label)) << Case.Name;
        EXPECT_EQ(Labels.first().first->text(QAccessible::Name), Case.Name);
        EXPECT_EQ(Said(WidgetOf(*Case.Label), QAccessible::Accelerator), "")
            << Case.Name << " has no mnemonic";
    }
    EXPECT_TRUE(Said(Area(), QAccessible::Name).startsWith("Drawing area, "))
        << "and how many shapes it holds";
    EXPECT_TRUE(Said(Area(), QAccessible::Description).startsWith("Press a mouse button at one corner"));
}

// A list's value is its shown item, which a reader reads as the list's text: Qt's own list offers it
// only through an interface its bridge does not export. Each label names its list; the bar is a bar.
TEST_F(MainFrmTest, AScreenReaderReadsEachListsValueAsItsTextAndTheBarAsAToolBar) {
    const struct {
        TComboBox* List;
        TLabel* Label;
        std::vector<const char*> Items;
    } Lists[] = {{Form->ComboBox1, Form->Label1, {"Ellipse", "Rectangle"}},
                 {Form->ComboBox2, Form->Label2, {"Red", "Green", "Blue", "Black"}}};
    for (const auto& Case : Lists) {
        QAccessibleInterface* List = QAccessible::queryAccessibleInterface(&WidgetOf(*Case.List));
        ASSERT_NE(List, nullptr);
        QAccessibleTextInterface* Text = List->textInterface();
        ASSERT_NE(Text, nullptr) << Case.Items[0];
        for (int Index = static_cast<int>(Case.Items.size()); Index-- > 0;) {
            Case.List->SetItemIndex(Index);
            const QString Shown = Case.Items[static_cast<std::size_t>(Index)];
            EXPECT_EQ(List->text(QAccessible::Value), Shown);
            EXPECT_EQ(Text->characterCount(), Shown.size()) << Shown.toStdString();
            EXPECT_EQ(Text->text(0, Text->characterCount()), Shown);
            EXPECT_EQ(Text->text(0, -1), Shown) << "to the end";
            EXPECT_EQ(Text->text(1, 3), Shown.mid(1, 2));
            EXPECT_EQ(Text->text(-5, 99), Shown) << "offsets past either end";
            EXPECT_EQ(Text->text(0, 0), "") << "nothing between an offset and itself";
            EXPECT_EQ(Text->selectionCount(), 0) << "a list's text is not selected";
            // Each character where it stands, left to right within the list, found again at its middle.
            const QRect Whole = List->rect();
            for (int At = 0; At < Text->characterCount(); ++At) {
                const QRect Character = Text->characterRect(At);
                EXPECT_TRUE(Whole.contains(Character) && !Character.isEmpty()) << Shown.toStdString() << At;
                if (At > 0) {
                    EXPECT_EQ(Character.left(), Text->characterRect(At - 1).right() + 1)
                        << Shown.toStdString();
                }
                EXPECT_EQ(Text->offsetAtPoint(Character.center()), At) << Shown.toStdString();
            }
            EXPECT_TRUE(Text->characterRect(Text->characterCount()).isEmpty()) << "one past the last";
            EXPECT_EQ(Text->offsetAtPoint(Whole.bottomRight() + QPoint(5, 5)), -1);
        }
        EXPECT_EQ(List->role(), QAccessible::ComboBox);
        const auto Named =
            QAccessible::queryAccessibleInterface(&WidgetOf(*Case.Label))->relations(QAccessible::Labelled);
        ASSERT_EQ(Named.size(), 1) << Case.Items[0];
        EXPECT_EQ(Named.first().first, List);
    }
    EXPECT_EQ(RoleOf(WidgetOf(*Form->Panel1)), QAccessible::ToolBar)
        << "a frame is taken for a second window";
    EXPECT_EQ(Said(WidgetOf(*Form->Label2), QAccessible::Name), "Colour");
}

// Qt makes a plain widget a client area, which a screen reader shows as filler: the window must be a
// frame to be told as a window, and the drawing area a canvas, a surface drawn on.
TEST_F(MainFrmTest, AScreenReaderMeetsTheWindowAsAFrameNamedByItsTitleAndTheDrawingAreaAsACanvas) {
    EXPECT_EQ(RoleOf(Window()), QAccessible::Window);
    EXPECT_EQ(Said(Window(), QAccessible::Name), Title);
    EXPECT_EQ(RoleOf(Area()), QAccessible::Canvas);
}

} // namespace
