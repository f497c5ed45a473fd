#include "ComboBox.h"
#include "Form.h"
#include "Label.h"
#include "WidgetOf.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>

#include <cmath>
#include <string>

namespace {

// A form with one control of each kind whose own behaviour is checked here.
class TControlsForm final : public TForm {
public:
    static const TFormClass<TControlsForm> Class;

    TLabel* Text{};
    TComboBox* List{};

private:
    friend class TForm;
    TControlsForm() = default;
};

const TFormClass<TControlsForm> TControlsForm::Class{
    "TControlsForm",
    "",
    {PUBLISHED(TControlsForm, Text), PUBLISHED(TControlsForm, List)},
};

TFormPtr<TControlsForm> MakeForm() {
    return TForm::Create<TControlsForm>(R"({"Name": "Form", "Class": "TControlsForm", "Children": [
        {"Name": "Text", "Class": "TLabel", "Properties": {"Caption": "Hello"}},
        {"Name": "List", "Class": "TComboBox"}]})",
                                        "controls.json");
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

} // namespace
