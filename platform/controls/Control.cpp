#include "controls/Control.h"

#include "controls/published/ClassInfo.h"
#include "controls/widget/WidgetOf.h"
#include "graphics/render/ColorToQt.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPalette>

#include <algorithm>
#include <cstdlib>

TControl::TControl(TControl* AParent, std::unique_ptr<TWidgetHolder> AWidget)
    : FParent(AParent), FWidget(std::move(AWidget)) {}

TControl::~TControl() = default;

int TControl::Left() const {
    return WidgetOf(*this).x();
}

int TControl::Top() const {
    return WidgetOf(*this).y();
}

int TControl::Width() const {
    return WidgetOf(*this).width();
}

int TControl::Height() const {
    return WidgetOf(*this).height();
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    WidgetOf(*this).setGeometry(ALeft, ATop, AWidth, AHeight);
}

TColor TControl::Color() const {
    return FParent == nullptr ? clBtnFace : FParent->Color();
}

TFont TControl::Font() const {
    if (FFont)
        return *FFont;
    return FParent == nullptr ? TFont{} : FParent->Font();
}

void TControl::SetFont(const TFont& AFont) {
    QFont Font(QString::fromStdString(AFont.Name));
    const int Height = std::clamp(AFont.Height, -LargestFontHeight, LargestFontHeight);
    if (Height < 0) {
        Font.setPixelSize(-Height);
    } else if (Height > 0) {
        // A positive height is the whole line, ascent and descent, of which the characters take a part.
        Font.setPixelSize(Height);
        const qreal Line = QFontMetricsF(Font).height();
        Font.setPixelSize(std::max(1, qRound(Height * Height / Line)));
    }
    Font.setBold(AFont.Style.Contains(TFontStyle::fsBold));
    Font.setItalic(AFont.Style.Contains(TFontStyle::fsItalic));
    Font.setUnderline(AFont.Style.Contains(TFontStyle::fsUnderline));
    Font.setStrikeOut(AFont.Style.Contains(TFontStyle::fsStrikeOut));
    QPalette Palette = WidgetOf(*this).palette();
    Palette.setColor(QPalette::WindowText, ToQColor(AFont.Color));
    Palette.setColor(QPalette::Text, ToQColor(AFont.Color));
    WidgetOf(*this).setFont(Font);
    WidgetOf(*this).setPalette(Palette);
    FFont = AFont;
}

void TControl::SetAccessibleName(const std::string& AName) {
    WidgetOf(*this).setAccessibleName(QString::fromStdString(AName));
}

void TControl::SetAccessibleDescription(const std::string& ADescription) {
    WidgetOf(*this).setAccessibleDescription(QString::fromStdString(ADescription));
}

namespace {

const PropertyValue::TNameTable<TAlign, 3> AlignNames{{
    {"alNone", TAlign::alNone},
    {"alTop", TAlign::alTop},
    {"alClient", TAlign::alClient},
}};

const PropertyValue::TNameTable<TFontStyle, 4> FontStyleNames{{
    {"fsBold", TFontStyle::fsBold},
    {"fsItalic", TFontStyle::fsItalic},
    {"fsUnderline", TFontStyle::fsUnderline},
    {"fsStrikeOut", TFontStyle::fsStrikeOut},
}};

// A property of the control's font, which Apply changes.
template <typename Change>
TPropertyInfo FontProperty(std::string_view Name, TValueKind Kind, Change Apply,
                           std::vector<std::string_view> Names = {}) {
    return Published<TControl>(
        Name, Kind,
        [Apply](TControl& C, const TValue& V) {
            TFont Font = C.Font();
            Apply(Font, V);
            C.SetFont(Font);
        },
        std::move(Names));
}

} // namespace

// What every control takes: its place in its parent, its alignment, its font, and what a screen reader
// says of it.
const TClassInfo& TControl::ClassInfo() {
    static const TClassInfo Class{
        "TControl",
        nullptr,
        false,
        {},
        {
            Published<TControl>("Left", TValueKind::Integer,
                                [](TControl& C, const TValue& V) {
                                    C.SetBounds(PropertyValue::Position(V), C.Top(), C.Width(), C.Height());
                                }),
            Published<TControl>("Top", TValueKind::Integer,
                                [](TControl& C, const TValue& V) {
                                    C.SetBounds(C.Left(), PropertyValue::Position(V), C.Width(), C.Height());
                                }),
            Published<TControl>("Width", TValueKind::Integer,
                                [](TControl& C, const TValue& V) {
                                    C.SetBounds(C.Left(), C.Top(), PropertyValue::Extent(V), C.Height());
                                }),
            Published<TControl>("Height", TValueKind::Integer,
                                [](TControl& C, const TValue& V) {
                                    C.SetBounds(C.Left(), C.Top(), C.Width(), PropertyValue::Extent(V));
                                }),
            Published<TControl>(
                "Align", TValueKind::OneOf,
                [](TControl& C, const TValue& V) { C.SetAlign(PropertyValue::Named(AlignNames, V)); },
                PropertyValue::NamesOf(AlignNames)),
            FontProperty("Font.Name", TValueKind::Text,
                         [](TFont& F, const TValue& V) { F.Name = std::get<std::string>(V); }),
            FontProperty("Font.Height", TValueKind::Integer,
                         [](TFont& F, const TValue& V) {
                             F.Height = PropertyValue::Within(V, -LargestFontHeight, LargestFontHeight);
                         }),
            FontProperty(
                "Font.Color", TValueKind::OneOf, [](TFont& F, const TValue& V) { F.Color = NamedColor(V); },
                ColorNameList()),
            FontProperty(
                "Font.Style", TValueKind::SetOf,
                [](TFont& F, const TValue& V) {
                    F.Style = {};
                    for (const std::string& Name : std::get<std::vector<std::string>>(V))
                        F.Style.Include(PropertyValue::Named(FontStyleNames, TValue{Name}));
                },
                PropertyValue::NamesOf(FontStyleNames)),
            Published<TControl>(
                "AccessibleName", TValueKind::Text,
                [](TControl& C, const TValue& V) { C.SetAccessibleName(std::get<std::string>(V)); }),
            Published<TControl>(
                "AccessibleDescription", TValueKind::Text,
                [](TControl& C, const TValue& V) { C.SetAccessibleDescription(std::get<std::string>(V)); }),
            // Qt chooses the glyphs for each character itself, so the default character set is the only
            // one.
            Published<TControl>("Font.Charset", TValueKind::OneOf, [](TControl&, const TValue&) {},
                                {"DEFAULT_CHARSET"}),
        },
        {},
    };
    return Class;
}
