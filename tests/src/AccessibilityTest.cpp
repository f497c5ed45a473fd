#include "MainFrmFixture.h"

#include <QAccessible>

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

// Qt makes a plain widget a client area, which a screen reader shows as filler: the window must be a
// frame to be told as a window, and the drawing area a canvas, a surface drawn on.
TEST_F(MainFrmTest, AScreenReaderMeetsTheWindowAsAFrameNamedByItsTitleAndTheDrawingAreaAsACanvas) {
    EXPECT_EQ(RoleOf(Window()), QAccessible::Window);
    EXPECT_EQ(Said(Window(), QAccessible::Name), Title);
    EXPECT_EQ(RoleOf(Area()), QAccessible::Canvas);
}

} // namespace
