#include "FormOfTest.h"
#include "controls/ComboBox.h"
#include "controls/widget/WidgetOf.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QTest>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

class TListForm final : public TFormOfTest<TListForm> {
public:
    static const TFormClass<TListForm> Class;

    TComboBox* List{};
    TComboBox* Other{};
};

const TFormClass<TListForm> TListForm::Class{
    "TListForm",
    "",
    {PUBLISHED(TListForm, List), PUBLISHED(TListForm, Other)},
};

// What a list says to a reader that listens, as the bridge would send it: only the notifications, by
// their text. Qt tells only while a reader's bus is there (tests/x11/on-accessibility-bus.sh).
class ListenedListTest : public testing::Test {
protected:
    void SetUp() override {
        Form = TListForm::FromText(R"({"Name": "Form", "Class": "TListForm",
            "Properties": {"Width": 300, "Height": 80},
            "Children": [
                {"Name": "List", "Class": "TComboBox", "Properties": {"Left": 8, "Top": 8, "Width": 120,
                    "Height": 21, "Items": ["Red", "Green", "Blue"], "ItemIndex": 0}},
                {"Name": "Other", "Class": "TComboBox", "Properties": {"Left": 150, "Top": 8, "Width": 120,
                    "Height": 21, "Items": ["Ellipse", "Rectangle"], "ItemIndex": 0}}]})",
                                   "lists.json");
        Form->Show();
        QWidget& Window = WidgetOf(*Form);
        Window.activateWindow();
        // The bridge comes up with the event loop, which the wait runs.
        if (!QTest::qWaitForWindowActive(&Window) || !QAccessible::isActive())
            GTEST_SKIP() << "Qt tells only while a reader's bus is there (tests/x11/on-accessibility-bus.sh)";
        WidgetOf(*Form->List).setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return WidgetOf(*Form->List).hasFocus(); }));
        Listening = this;
        QAccessible::installUpdateHandler(Hear);
    }
    void TearDown() override {
        QAccessible::installUpdateHandler(nullptr);
        Listening = nullptr;
    }

    std::vector<std::string> SaidAfter(const std::function<void()>& Step) {
        Said.clear();
        Step();
        return std::exchange(Said, {});
    }

    TFormPtr<TListForm> Form;
    std::vector<std::string> Said;
    QAccessibleInterface* Notice{};

private:
    static void Hear(QAccessibleEvent* Event) {
        QAccessibleInterface* Announced = Event->accessibleInterface();
        if (Listening == nullptr || Announced == nullptr || Event->type() != QAccessible::ObjectShow ||
            Announced->role() != QAccessible::Notification)
            return;
        // A notification of the window, which the bridge reaches through it.
        EXPECT_TRUE(Announced->isValid());
        EXPECT_EQ(Announced->parent(), QAccessible::queryAccessibleInterface(&WidgetOf(*Listening->Form)));
        // One notification a window, said again for each new thing.
        if (Listening->Notice == nullptr)
            Listening->Notice = Announced;
        EXPECT_EQ(Announced, Listening->Notice);
        Listening->Said.push_back(Announced->text(QAccessible::Name).toStdString());
    }
    static inline ListenedListTest* Listening = nullptr;
};

using Texts = std::vector<std::string>;

// A reader speaks a list's value as the list takes the focus, but not as a key changes it there.
TEST_F(ListenedListTest, TheListWithTheFocusSaysEachNewValue) {
    QWidget& List = WidgetOf(*Form->List);
    EXPECT_EQ(SaidAfter([&] { QTest::keyClick(&List, Qt::Key_Down); }), Texts{"Green"});
    EXPECT_EQ(SaidAfter([&] { QTest::keyClick(&List, Qt::Key_Down); }), Texts{"Blue"});
    EXPECT_EQ(SaidAfter([&] { QTest::keyClick(&List, Qt::Key_Down); }), Texts{})
        << "past the last, nothing changed";
    EXPECT_EQ(SaidAfter([&] { QTest::keyClick(&List, Qt::Key_Home); }), Texts{"Red"});
}

// A list without the focus changes only as its program sets it, which the user did not ask for; an
// open list's items are spoken as they take the focus themselves.
TEST_F(ListenedListTest, AListSaysNothingWithoutTheFocusOrWhileOpen) {
    EXPECT_EQ(SaidAfter([&] { Form->Other->SetItemIndex(1); }), Texts{});
    auto& List = static_cast<QComboBox&>(WidgetOf(*Form->List));
    List.showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return List.view()->isVisible(); }));
    EXPECT_EQ(SaidAfter([&] { List.setCurrentIndex(2); }), Texts{});
    List.hidePopup();
}

} // namespace
