#include "Control.h"

#include "ColorToQt.h"
#include "WidgetOf.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPalette>

#include <algorithm>
#include <cstdlib>

TControl::TControl(TControl* AParent, std::unique_ptr<QWidget> AWidget)
    : FParent(AParent), FWidget(std::move(AWidget)) {}

TControl::~TControl() = default;

QWidget* TControl::ParentWidget(TControl* AParent) {
    return AParent == nullptr ? nullptr : AParent->FWidget.get();
}

QWidget& WidgetOf(const TControl& Control) {
    return *Control.FWidget;
}

int TControl::Left() const {
    return FWidget->x();
}

int TControl::Top() const {
    return FWidget->y();
}

int TControl::Width() const {
    return FWidget->width();
}

int TControl::Height() const {
    return FWidget->height();
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    FWidget->setGeometry(ALeft, ATop, AWidth, AHeight);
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
    QPalette Palette = FWidget->palette();
    Palette.setColor(QPalette::WindowText, ToQColor(AFont.Color));
    Palette.setColor(QPalette::Text, ToQColor(AFont.Color));
    FWidget->setFont(Font);
    FWidget->setPalette(Palette);
    FFont = AFont;
}

void TControl::SetAccessibleName(const std::string& AName) {
    FWidget->setAccessibleName(QString::fromStdString(AName));
}

void TControl::SetAccessibleDescription(const std::string& ADescription) {
    FWidget->setAccessibleDescription(QString::fromStdString(ADescription));
}
