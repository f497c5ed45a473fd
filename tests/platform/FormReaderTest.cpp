#include "Cast.h"
#include "ComboBox.h"
#include "Form.h"
#include "Label.h"
#include "PaintBox.h"
#include "Panel.h"
#include "WidgetOf.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// A small form with one published member of each kind that a definition can bind.
class TTestForm final : public TForm {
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
    void Pressed(TObject&, TMouseButton, TShiftState, int, int) {}

private:
    friend class TForm;
    TTestForm() = default;
};

const TFormClass<TTestForm> TTestForm::Class{
    "TTestForm",
    "",
    {PUBLISHED(TTestForm, Area), PUBLISHED(TTestForm, Bar), PUBLISHED(TTestForm, Caption),
     PUBLISHED(TTestForm, List), PUBLISHED(TTestForm, Created), PUBLISHED(TTestForm, Destroyed),
     PUBLISHED(TTestForm, Pressed)},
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
    const auto Form = TForm::Create<TTestForm>(Good, "test.json");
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
    EXPECT_TRUE(static_cast<bool>(Form->Area->OnMouseDown));
    EXPECT_FALSE(static_cast<bool>(Form->Area->OnMouseUp));
    EXPECT_EQ(Form->Bar->Width(), Form->Width()) << "the bar is aligned across the top";
}

struct BadCase {
    const char* Text;
    const char* Message;
};

// Each of these is Good with one mistake, or cut short just after it; each must fail with exactly
// this message, and no form that fails is ever created.
TEST(FormReader, EveryMistakeStopsTheReadWithOneMessageThatSaysWhereAndWhat) {
    const BadCase Cases[] = {
        {"{\"Name\": \"Test\",\n  \"Class\": }",
         "test.json: line 2, column 13: object is missing after a comma"},
        {"[]", "test.json: /: the definition must be one component: an object with a Name and a Class"},
        {R"({"Name": "Test", "Class": "TOther"})",
         "test.json: /Class: Test: the window is a TTestForm, not \"TOther\""},
        {R"({"Class": "TTestForm"})", "test.json: /Name: a component needs a Name: letters, digits and _, "
                                      "not starting with a digit; not nothing"},
        {R"({"Name": "1st", "Class": "TTestForm"})", "test.json: /Name: a component needs a Name: letters, "
                                                     "digits and _, not starting with a digit; not \"1st\""},
        {R"({"Name": "Test", "Class": "TTestForm", "Colour": 1})",
         "test.json: /Colour: unknown entry; a component has Name, Class, Properties, Events and Children"},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": {}})",
         "test.json: /Children: Test: Children must be a list of components, not an object"},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [7]})",
         "test.json: /Children/0: a component must be an object, not 7"},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "Area", "Class": "TButton"}]})",
         "test.json: /Children/0/Class: Area: unknown class \"TButton\"; the classes are TComboBox, TLabel, "
         "TPaintBox, TPanel"},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "Other", "Class": "TLabel"}]})",
         "test.json: /Children/0/Name: Other: the form publishes no field \"Other\" for this component"},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "Created", "Class": "TLabel"}]})",
         "test.json: /Children/0/Name: Created: the form publishes no field \"Created\" for this component"},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "Area", "Class": "TLabel"}]})",
         "test.json: /Children/0/Class: Area: the form's field \"Area\" holds another class than TLabel"},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "Area", "Class": "TPaintBox"},
             {"Name": "Area", "Class": "TPaintBox"}]})",
         "test.json: /Children/1/Name: Area: the name is taken by the component at /Children/0"},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "Test", "Class": "TPaintBox"}]})",
         "test.json: /Children/0/Name: Test: the name is taken by the component at /"},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "Caption", "Class": "TLabel",
             "Children": [{"Name": "Area", "Class": "TPaintBox"}]}]})",
         "test.json: /Children/0/Children: Caption: a TLabel cannot hold other controls"},
        {R"({"Name": "Test", "Class": "TTestForm", "Properties": {"Colour": "clRed"}})",
         "test.json: /Properties/Colour: Test: a TForm has no property \"Colour\""},
        {R"({"Name": "Test", "Class": "TTestForm", "Properties": []})",
         "test.json: /Properties: Test: Properties must be an object, not a list"},
        {R"({"Name": "Test", "Class": "TTestForm", "Properties": {"Width": "wide"}})",
         "test.json: /Properties/Width: Test: expected a whole number, not \"wide\""},
        {R"({"Name": "Test", "Class": "TTestForm", "Properties": {"Width": 1.5}})",
         "test.json: /Properties/Width: Test: expected a whole number, not 1.5"},
        {R"({"Name": "Test", "Class": "TTestForm", "Properties": {"Width": 3000000000}})",
         "test.json: /Properties/Width: Test: expected a whole number, not 3e+09"},
        {R"({"Name": "Test", "Class": "TTestForm", "Properties": {"Width": -2147483648}})",
         "test.json: /Properties/Width: Test: must be from 0 to 16777215, not -2147483648"},
        {R"({"Name": "Test", "Class": "TTestForm", "Properties": {"Left": 16777216}})",
         "test.json: /Properties/Left: Test: must be from -16777215 to 16777215, not 16777216"},
        {R"({"Name": "Test", "Class": "TTestForm", "Properties": {"Font.Height": 100000}})",
         "test.json: /Properties/Font.Height: Test: must be from -1000 to 1000, not 100000"},
        {R"({"Name": "Test", "Class": "TTestForm", "Properties": {"Font.Height": -2147483648}})",
         "test.json: /Properties/Font.Height: Test: must be from -1000 to 1000, not -2147483648"},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "Area", "Class": "TPaintBox",
             "Properties": {"Height": -1}}]})",
         "test.json: /Children/0/Properties/Height: Area: must be from 0 to 16777215, not -1"},
        {R"({"Name": "Test", "Class": "TTestForm", "Properties": {"Caption": 5}})",
         "test.json: /Properties/Caption: Test: expected a text, not 5"},
        {R"({"Name": "Test", "Class": "TTestForm", "Properties": {"OldCreateOrder": "no"}})",
         "test.json: /Properties/OldCreateOrder: Test: expected true or false, not \"no\""},
        {R"({"Name": "Test", "Class": "TTestForm", "Properties": {"OldCreateOrder": true}})",
         "test.json: /Properties/OldCreateOrder: Test: true is not supported: OnCreate runs once the form is "
         "complete"},
        {R"({"Name": "Test", "Class": "TTestForm", "Properties": {"PixelsPerInch": 120}})",
         "test.json: /Properties/PixelsPerInch: Test: only definitions designed at 96 pixels per inch can be "
         "read, "
         "not 120"},
        {R"({"Name": "Test", "Class": "TTestForm", "Properties": {"TextHeight": 0}})",
         "test.json: /Properties/TextHeight: Test: must be from 1 to 16777215, not 0"},
        {R"({"Name": "Test", "Class": "TTestForm", "Properties": {"Color": "clPink"}})",
         "test.json: /Properties/Color: Test: \"clPink\" is not one of clBlack, clRed, clGreen, clBlue, "
         "clWhite, "
         "clBtnFace, clWindowText"},
        {R"({"Name": "Test", "Class": "TTestForm", "Properties": {"Font.Style": ["fsBold", "fsBold"]}})",
         "test.json: /Properties/Font.Style: Test: \"fsBold\" is listed twice"},
        {R"({"Name": "Test", "Class": "TTestForm", "Properties": {"Font.Style": "fsBold"}})",
         "test.json: /Properties/Font.Style: Test: expected a list of texts, not \"fsBold\""},
        {R"({"Name": "Test", "Class": "TTestForm", "Properties": {"Font.Charset": "GREEK_CHARSET"}})",
         "test.json: /Properties/Font.Charset: Test: \"GREEK_CHARSET\" is not one of DEFAULT_CHARSET"},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "Area", "Class": "TPaintBox",
             "Properties": {"Align": "alLeft"}}]})",
         "test.json: /Children/0/Properties/Align: Area: \"alLeft\" is not one of alNone, alTop, alClient"},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "List", "Class": "TComboBox",
             "Properties": {"Items": ["a", 2]}}]})",
         "test.json: /Children/0/Properties/Items: List: expected a list of texts, not one holding 2"},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "List", "Class": "TComboBox",
             "Properties": {"ItemIndex": 3, "Items": ["a"]}}]})",
         "test.json: /Children/0/Properties/ItemIndex: List: item index 3 out of bounds (1 items)"},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "List", "Class": "TComboBox",
             "Properties": {"Style": "csDropDown"}}]})",
         "test.json: /Children/0/Properties/Style: List: \"csDropDown\" is not one of csDropDownList"},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "Bar", "Class": "TPanel",
             "Properties": {"TabOrder": -1}}]})",
         "test.json: /Children/0/Properties/TabOrder: Bar: must be from 0 to 16777215, not -1"},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "Caption", "Class": "TLabel",
             "Properties": {"FocusControl": "Nobody"}}]})",
         "test.json: /Children/0/Properties/FocusControl: Caption: no component is named \"Nobody\""},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "Area", "Class": "TPaintBox"},
             {"Name": "Caption", "Class": "TLabel", "Properties": {"FocusControl": "Area"}}]})",
         "test.json: /Children/1/Properties/FocusControl: Caption: Area takes no keyboard focus"},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "Caption", "Class": "TLabel",
             "Properties": {"FocusControl": 3}}]})",
         "test.json: /Children/0/Properties/FocusControl: Caption: expected the name of a component, not 3"},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "Area", "Class": "TPaintBox",
             "Events": {"OnClick": "Pressed"}}]})",
         "test.json: /Children/0/Events/OnClick: Area: a TPaintBox has no event \"OnClick\""},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "Area", "Class": "TPaintBox",
             "Events": {"OnPaint": "Painted"}}]})",
         "test.json: /Children/0/Events/OnPaint: Area: the form publishes no handler \"Painted\""},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "Area", "Class": "TPaintBox",
             "Events": {"OnPaint": "Area"}}]})",
         "test.json: /Children/0/Events/OnPaint: Area: the form publishes no handler \"Area\""},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "Area", "Class": "TPaintBox",
             "Events": {"OnPaint": 1}}]})",
         "test.json: /Children/0/Events/OnPaint: Area: expected the name of a handler, not 1"},
        {R"({"Name": "Test", "Class": "TTestForm", "Children": [{"Name": "Area", "Class": "TPaintBox",
             "Events": {"OnPaint": "Pressed"}}]})",
         "test.json: /Children/0/Events/OnPaint: Area: the handler \"Pressed\" takes a mouse event (Sender, "
         "Button, "
         "Shift, X, Y), but OnPaint calls a notification (Sender)"},
        {R"({"Name": "Test", "Class": "TTestForm", "Events": {"OnCreate": "Created"}, "Children": [
             {"Name": "Area", "Class": "TPaintBox"}, {"Name": "Bar", "Class": "TPanel", "Children": [
             {"Name": "Caption", "Class": "TLabel"}]}]})",
         "test.json: /: TTestForm publishes a field \"List\" that no component fills"},
    };
    for (const BadCase& Case : Cases) {
        TTestForm::Creates = 0;
        try {
            TForm::Create<TTestForm>(Case.Text, "test.json");
            ADD_FAILURE() << "read without complaint:\n" << Case.Text;
        } catch (const TDefinitionError& Error) {
            EXPECT_EQ(std::string(Error.what()), Case.Message) << Case.Text;
        }
        EXPECT_EQ(TTestForm::Creates, 0) << Case.Text;
    }
}

TEST(FormReader, AFailingOnCreateFailsTheFormAfterItsOnDestroyRan) {
    TTestForm::Creates = 0;
    TTestForm::Destroys = 0;
    TTestForm::FailCreate = true;
    EXPECT_THROW(TForm::Create<TTestForm>(Good, "test.json"), std::runtime_error);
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
    EXPECT_THROW(TForm::Create<TTestForm>(FailsAtTheLastComponent, "test.json"), TDefinitionError);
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
