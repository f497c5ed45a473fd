#include "forms/reading/FormReader.h"
#include "FormOfTest.h"
#include "controls/ComboBox.h"
#include "controls/Label.h"
#include "controls/PaintBox.h"
#include "controls/Panel.h"
#include "controls/widget/WidgetOf.h"
#include "objects/Cast.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// A small form with one published member of each kind that a definition can bind.
class TTestForm final : public TFormOfTest<TTestForm> {
public:
    static const TFormClass<TTestForm> Class;
    inline static int Creates = 0;
    inline static int Destroys = 0;
    inline static bool FailCreate = false;

    TPaintBox* Area{};
    TPanel* Bar{};
    TLabel* Caption{};
    TComboBox* List{};

    void Created(TObject&) {
        ++Creates;
        if (FailCreate)
            throw std::runtime_error("cannot set up");
    }
    void Destroyed(TObject&) { ++Destroys; }
    void Pressed(TObject& Sender, TMouseButton Button, TShiftState, int X, int Y) {
        Presses.push_back({&Sender, Button, X, Y});
    }
    // A handler of the same kind that the definition does not name.
    void Moved(TObject& Sender, TMouseButton Button, TShiftState, int X, int Y) {
        Moves.push_back({&Sender, Button, X, Y});
    }

    struct Press {
        TObject* Sender;
        TMouseButton Button;
        int X;
        int Y;
        friend bool operator==(const Press&, const Press&) = default;
    };
    std::vector<Press> Presses;
    std::vector<Press> Moves;
};

const TFormClass<TTestForm> TTestForm::Class{
    "TTestForm",
    "",
    {PUBLISHED(TTestForm, Area), PUBLISHED(TTestForm, Bar), PUBLISHED(TTestForm, Caption),
     PUBLISHED(TTestForm, List), PUBLISHED(TTestForm, Created), PUBLISHED(TTestForm, Destroyed),
     PUBLISHED(TTestForm, Moved), PUBLISHED(TTestForm, Pressed)},
};

// A complete definition, with its list's index given before its items.
const char* const Good = R"({
  "Name": "Test", "Class": "TTestForm", "Events": {"OnCreate": "Created", "OnDestroy": "Destroyed"},
  "Children": [
    {"Name": "Area", "Class": "TPaintBox", "Events": {"OnMouseDown": "Pressed"}},
    {"Name": "Bar", "Class": "TPanel", "Properties": {"Height": 20, "Align": "alTop"}, "Children": [
      {"Name": "Caption", "Class": "TLabel", "Properties": {"Caption": "Hello", "FocusControl": "List"}},
      {"Name": "List", "Class": "TComboBox", "Properties": {"ItemIndex": 1, "Items": ["a", "b"]}}
    ]}
  ]
})";

TEST(FormReader, BuildsTheTreeFillsTheFieldsAndBindsTheEvents) {
    TTestForm::Creates = 0;
    const auto Form = TTestForm::FromText(Good, "test.json");
    ASSERT_NE(Form->Area, nullptr);
    ASSERT_NE(Form->List, nullptr);
    EXPECT_EQ(Form->Name(), "Test");
    EXPECT_EQ(Form->Area->Parent(), Form.get());
    EXPECT_EQ(Form->Bar->Parent(), Form.get());
    EXPECT_EQ(Form->Caption->Parent(), Form->Bar);
    EXPECT_EQ(Form->List->Parent(), Form->Bar);
    EXPECT_EQ(Form->Caption->Name(), "Caption");
    EXPECT_EQ(Form->Caption->Caption(), "Hello");
    EXPECT_EQ(Form->Caption->FocusControl(), Form->List) << "a label may name a control defined after it";
    EXPECT_EQ(Form->List->Items(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Form->List->ItemIndex(), 1) << "the index applies after the items, wherever it stands";
    EXPECT_EQ(TTestForm::Creates, 1) << "OnCreate runs once";
    EXPECT_FALSE(static_cast<bool>(Form->Area->OnMouseUp));
    // The event reaches the member it names, of this form and no other, with what it was called with.
    const auto Other = TTestForm::FromText(Good, "test.json");
    ASSERT_TRUE(static_cast<bool>(Form->Area->OnMouseDown));
    Form->Area->OnMouseDown(*Form->Area, TMouseButton::mbRight, {}, 7, -9);
    EXPECT_EQ(Form->Presses, (std::vector<TTestForm::Press>{{Form->Area, TMouseButton::mbRight, 7, -9}}));
    EXPECT_TRUE(Form->Moves.empty()) << "another handler of the same kind ran";
    EXPECT_TRUE(Other->Presses.empty()) << "the other form's handler ran";
    EXPECT_EQ(Form->Bar->Width(), Form->Width()) << "the bar is aligned across the top";
}

// A name is letters, digits and _, not starting with a digit: each range tried at both its ends and
// one past them.
TEST(FormReader, ANameIsTakenOrRefusedAtTheEdgesOfEachRangeOfCharacters) {
    const struct {
        const char* Name;
        bool Taken;
    } Cases[] = {
        {"A", true},   {"Z", true},   {"a", true},   {"z", true},   {"_", true},   {"_0", true},
        {"a09", true}, {"0a", false}, {"9a", false}, {"a/", false}, {"a:", false}, {"a@", false},
        {"a[", false}, {"a`", false}, {"a{", false}, {"@a", false}, {"", false},   {"a b", false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string("the name \"") + Case.Name + "\"");
        std::string Definition = Good;
        Definition.replace(Definition.find("\"Test\""), 6, std::string("\"") + Case.Name + "\"");
        if (Case.Taken) {
            EXPECT_EQ(TTestForm::FromText(Definition, "test.json")->Name(), Case.Name);
            continue;
        }
        try {
            TTestForm::FromText(Definition, "test.json");
            ADD_FAILURE() << "taken";
        } catch (const TDefinitionError& Error) {
            EXPECT_NE(std::string(Error.what()).find(std::string("not \"") + Case.Name + "\""),
                      std::string::npos)
                << Error.what();
        }
    }
}

TEST(FormReader, AFailingOnCreateFailsTheFormAfterItsOnDestroyRan) {
    TTestForm::Creates = 0;
    TTestForm::Destroys = 0;
    TTestForm::FailCreate = true;
    EXPECT_THROW(TTestForm::FromText(Good, "test.json"), std::runtime_error);
    TTestForm::FailCreate = false;
    EXPECT_EQ(TTestForm::Creates, 1);
    EXPECT_EQ(TTestForm::Destroys, 1);
}

// OnDestroy frees what OnCreate made; a form that never got that far has nothing for it to free, though
// its OnDestroy was bound before the mistake was reached.
TEST(FormReader, AFormWhoseDefinitionFailsRunsNeitherOnCreateNorOnDestroy) {
    std::string FailsAtTheLastComponent = Good;
    FailsAtTheLastComponent.replace(FailsAtTheLastComponent.find("TComboBox"), 9, "TButton");
    TTestForm::Creates = 0;
    TTestForm::Destroys = 0;
    EXPECT_THROW(TTestForm::FromText(FailsAtTheLastComponent, "test.json"), TDefinitionError);
    EXPECT_EQ(TTestForm::Creates, 0);
    EXPECT_EQ(TTestForm::Destroys, 0);
}

class TCastProbe final : public TObject {};

TEST(FormReader, AHandlerGivenASenderOfAnotherClassFailsClearly) {
    TCastProbe Probe;
    EXPECT_EQ(&As<TObject>(Probe), &Probe);
    try {
        As<TPaintBox>(Probe);
        ADD_FAILURE() << "cast without complaint";
    } catch (const TInvalidCast& Error) {
        EXPECT_EQ(std::string(Error.what()),
                  "invalid class typecast: a (anonymous namespace)::TCastProbe is not a TPaintBox");
    }
}

TEST(FormReader, ADefinitionThatIsNotBuiltInIsAnError) {
    EXPECT_THROW(ReadResource(":/no-such-definition.json"), TDefinitionError);
}

} // namespace
