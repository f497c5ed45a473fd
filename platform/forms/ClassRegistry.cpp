#include "ClassRegistry.h"

#include "Cast.h"
#include "ComboBox.h"
#include "Form.h"
#include "Label.h"
#include "PaintBox.h"
#include "Panel.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace {

const std::array<std::pair<std::string_view, TColor>, 7> ColorNames{{
    {"clBlack", clBlack},
    {"clRed", clRed},
    {"clGreen", clGreen},
    {"clBlue", clBlue},
    {"clWhite", clWhite},
    {"clBtnFace", clBtnFace},
    {"clWindowText", clWindowText},
}};

const std::array<std::pair<std::string_view, TAlign>, 3> AlignNames{{
    {"alNone", TAlign::alNone},
    {"alTop", TAlign::alTop},
    {"alClient", TAlign::alClient},
}};

const std::array<std::pair<std::string_view, TFontStyle>, 4> FontStyleNames{{
    {"fsBold", TFontStyle::fsBold},
    {"fsItalic", TFontStyle::fsItalic},
    {"fsUnderline", TFontStyle::fsUnderline},
    {"fsStrikeOut", TFontStyle::fsStrikeOut},
}};

template <typename T, std::size_t N>
std::vector<std::string_view> NamesOf(const std::array<std::pair<std::string_view, T>, N>& Table) {
    std::vector<std::string_view> Names;
    for (const auto& Entry : Table)
        Names.push_back(Entry.first);
    return Names;
}

// The value that a name stands for; the reader has checked the name against the table already.
template <typename T, std::size_t N>
T Named(const std::array<std::pair<std::string_view, T>, N>& Table, const TValue& Value) {
    const std::string& Name = std::get<std::string>(Value);
    return std::find_if(Table.begin(), Table.end(), [&](const auto& Entry) { return Entry.first == Name; })
        ->second;
}

int Integer(const TValue& Value) {
    return std::get<int>(Value);
}

// A whole number that must lie in [Low, High].
int Within(const TValue& Value, int Low, int High) {
    const int Number = Integer(Value);
    if (Number < Low || Number > High)
        throw std::invalid_argument("must be from " + std::to_string(Low) + " to " + std::to_string(High) +
                                    ", not " + std::to_string(Number));
    return Number;
}

int Position(const TValue& Value) {
    return Within(Value, -LargestExtent, LargestExtent);
}

int Extent(const TValue& Value) {
    return Within(Value, 0, LargestExtent);
}

// A height that must be at least 1.
int Positive(const TValue& Value) {
    return Within(Value, 1, LargestExtent);
}

template <typename Change> void ChangeFont(TControl& Control, Change&& Apply) {
    TFont Font = Control.Font();
    Apply(Font);
    Control.SetFont(Font);
}

// What every control takes: its place in its parent, its alignment, and its font.
const TClassInfo ControlClass{
    "TControl",
    nullptr,
    false,
    {},
    {
        {"Left",
         TValueKind::Integer,
         {},
         [](TControl& C, const TValue& V) { C.SetBounds(Position(V), C.Top(), C.Width(), C.Height()); }},
        {"Top",
         TValueKind::Integer,
         {},
         [](TControl& C, const TValue& V) { C.SetBounds(C.Left(), Position(V), C.Width(), C.Height()); }},
        {"Width",
         TValueKind::Integer,
         {},
         [](TControl& C, const TValue& V) { C.SetBounds(C.Left(), C.Top(), Extent(V), C.Height()); }},
        {"Height",
         TValueKind::Integer,
         {},
         [](TControl& C, const TValue& V) { C.SetBounds(C.Left(), C.Top(), C.Width(), Extent(V)); }},
        {"Align", TValueKind::OneOf, NamesOf(AlignNames),
         [](TControl& C, const TValue& V) { C.SetAlign(Named(AlignNames, V)); }},
        {"Font.Name",
         TValueKind::Text,
         {},
         [](TControl& C, const TValue& V) {
             ChangeFont(C, [&](TFont& F) { F.Name = std::get<std::string>(V); });
         }},
        {"Font.Height",
         TValueKind::Integer,
         {},
         [](TControl& C, const TValue& V) {
             ChangeFont(C, [&](TFont& F) { F.Height = Within(V, -LargestFontHeight, LargestFontHeight); });
         }},
        {"Font.Color", TValueKind::OneOf, NamesOf(ColorNames),
         [](TControl& C, const TValue& V) {
             ChangeFont(C, [&](TFont& F) { F.Color = Named(ColorNames, V); });
         }},
        {"Font.Style", TValueKind::SetOf, NamesOf(FontStyleNames),
         [](TControl& C, const TValue& V) {
             ChangeFont(C, [&](TFont& F) {
                 F.Style = {};
                 for (const std::string& Name : std::get<std::vector<std::string>>(V))
                     F.Style.Include(Named(FontStyleNames, TValue{Name}));
             });
         }},
        {"AccessibleName",
         TValueKind::Text,
         {},
         [](TControl& C, const TValue& V) { C.SetAccessibleName(std::get<std::string>(V)); }},
        {"AccessibleDescription",
         TValueKind::Text,
         {},
         [](TControl& C, const TValue& V) { C.SetAccessibleDescription(std::get<std::string>(V)); }},
        // Qt chooses the glyphs for each character itself, so the default character set is the only one.
        {"Font.Charset", TValueKind::OneOf, {"DEFAULT_CHARSET"}, [](TControl&, const TValue&) {}},
    },
    {},
};

const TPropertyInfo TabOrderProperty{
    "TabOrder", TValueKind::Integer, {}, [](TControl& C, const TValue& V) { C.SetTabOrder(Extent(V)); }};

// One side of a form's designed place and size, frame included.
TPropertyInfo OuterBound(std::string_view Name, int TForm::TOuterBounds::*Side,
                         int (*Checked)(const TValue&)) {
    return {Name, TValueKind::Integer, {}, [Side, Checked](TControl& C, const TValue& V) {
                TForm& Form = As<TForm>(C);
                TForm::TOuterBounds Bounds = Form.OuterBounds();
                Bounds.*Side = Checked(V);
                Form.SetOuterBounds(Bounds);
            }};
}

const TClassInfo FormClass{
    "TForm",
    &ControlClass,
    true,
    {},
    {
        OuterBound("Left", &TForm::TOuterBounds::Left, Position),
        OuterBound("Top", &TForm::TOuterBounds::Top, Position),
        OuterBound("Width", &TForm::TOuterBounds::Width, Extent),
        OuterBound("Height", &TForm::TOuterBounds::Height, Extent),
        {"Caption",
         TValueKind::Text,
         {},
         [](TControl& C, const TValue& V) { As<TForm>(C).SetCaption(std::get<std::string>(V)); }},
        {"Color", TValueKind::OneOf, NamesOf(ColorNames),
         [](TControl& C, const TValue& V) { As<TForm>(C).SetColor(Named(ColorNames, V)); }},
        // Logical pixels are 96 to the inch, whatever the screen: Qt scales them itself.
        {"PixelsPerInch",
         TValueKind::Integer,
         {},
         [](TControl&, const TValue& V) {
             if (Integer(V) != 96)
                 throw std::invalid_argument(
                     "only definitions designed at 96 pixels per inch can be read, not " +
                     std::to_string(Integer(V)));
         }},
        {"TextHeight",
         TValueKind::Integer,
         {},
         [](TControl& C, const TValue& V) { As<TForm>(C).SetTextHeight(Positive(V)); }},
        // A form's OnCreate always runs once the form is complete.
        {"OldCreateOrder",
         TValueKind::Boolean,
         {},
         [](TControl&, const TValue& V) {
             if (std::get<bool>(V))
                 throw std::invalid_argument(
                     "true is not supported: OnCreate runs once the form is complete");
         }},
    },
    {
        {"OnCreate", 0,
         [](TControl& C, const THandler& H) { As<TForm>(C).OnCreate = std::get<TNotifyEvent>(H); }},
        {"OnDestroy", 0,
         [](TControl& C, const THandler& H) { As<TForm>(C).OnDestroy = std::get<TNotifyEvent>(H); }},
    },
};

const TClassInfo PanelClass{
    "TPanel",
    &ControlClass,
    true,
    [](TForm& Form, TControl& Parent) -> TControl& { return Form.CreateControl<TPanel>(Parent); },
    {
        {"Caption",
         TValueKind::Text,
         {},
         [](TControl& C, const TValue& V) { As<TPanel>(C).SetCaption(std::get<std::string>(V)); }},
        TabOrderProperty,
    },
    {},
};

const TClassInfo LabelClass{
    "TLabel",
    &ControlClass,
    false,
    [](TForm& Form, TControl& Parent) -> TControl& { return Form.CreateControl<TLabel>(Parent); },
    {
        {"Caption",
         TValueKind::Text,
         {},
         [](TControl& C, const TValue& V) { As<TLabel>(C).SetCaption(std::get<std::string>(V)); }},
        {"FocusControl",
         TValueKind::Component,
         {},
         {},
         [](TControl& C, TControl& Named) { As<TLabel>(C).SetFocusControl(Named); }},
    },
    {},
};

const TClassInfo ComboBoxClass{
    "TComboBox",
    &ControlClass,
    false,
    [](TForm& Form, TControl& Parent) -> TControl& { return Form.CreateControl<TComboBox>(Parent); },
    {
        // The one style there is: a drop-down list that takes no typing.
        {"Style", TValueKind::OneOf, {"csDropDownList"}, [](TControl&, const TValue&) {}},
        {"ItemHeight",
         TValueKind::Integer,
         {},
         [](TControl& C, const TValue& V) { As<TComboBox>(C).SetItemHeight(Positive(V)); }},
        {"Items",
         TValueKind::TextList,
         {},
         [](TControl& C, const TValue& V) {
             As<TComboBox>(C).SetItems(std::get<std::vector<std::string>>(V));
         }},
        {"ItemIndex",
         TValueKind::Integer,
         {},
         [](TControl& C, const TValue& V) { As<TComboBox>(C).SetItemIndex(Integer(V)); }},
        TabOrderProperty,
    },
    {},
};

const TClassInfo PaintBoxClass{
    "TPaintBox",
    &ControlClass,
    false,
    [](TForm& Form, TControl& Parent) -> TControl& { return Form.CreateControl<TPaintBox>(Parent); },
    {
        {"Color", TValueKind::OneOf, NamesOf(ColorNames),
         [](TControl& C, const TValue& V) { As<TPaintBox>(C).SetColor(Named(ColorNames, V)); }},
        {"ParentColor",
         TValueKind::Boolean,
         {},
         [](TControl& C, const TValue& V) { As<TPaintBox>(C).SetParentColor(std::get<bool>(V)); }},
    },
    {
        {"OnMouseDown", 1,
         [](TControl& C, const THandler& H) { As<TPaintBox>(C).OnMouseDown = std::get<TMouseEvent>(H); }},
        {"OnMouseUp", 1,
         [](TControl& C, const THandler& H) { As<TPaintBox>(C).OnMouseUp = std::get<TMouseEvent>(H); }},
        {"OnPaint", 0,
         [](TControl& C, const THandler& H) { As<TPaintBox>(C).OnPaint = std::get<TNotifyEvent>(H); }},
    },
};

const std::array<const TClassInfo*, 4> ControlClasses{&ComboBoxClass, &LabelClass, &PaintBoxClass,
                                                      &PanelClass};

} // namespace

std::vector<const TPropertyInfo*> TClassInfo::AllProperties() const {
    std::vector<const TPropertyInfo*> All =
        Base == nullptr ? std::vector<const TPropertyInfo*>{} : Base->AllProperties();
    for (const TPropertyInfo& Own : Properties) {
        const auto Inherited =
            std::find_if(All.begin(), All.end(), [&](const TPropertyInfo* P) { return P->Name == Own.Name; });
        if (Inherited != All.end())
            *Inherited = &Own;
        else
            All.push_back(&Own);
    }
    return All;
}

const TEventInfo* TClassInfo::FindEvent(std::string_view EventName) const {
    for (const TEventInfo& Event : Events)
        if (Event.Name == EventName)
            return &Event;
    return Base == nullptr ? nullptr : Base->FindEvent(EventName);
}

const TClassInfo* FindControlClass(std::string_view Name) {
    for (const TClassInfo* Class : ControlClasses)
        if (Class->Name == Name)
            return Class;
    return nullptr;
}

const TClassInfo& FormClassInfo() {
    return FormClass;
}

std::string ControlClassNames() {
    std::string Names;
    for (const TClassInfo* Class : ControlClasses)
        Names += (Names.empty() ? "" : ", ") + std::string(Class->Name);
    return Names;
}
