#include "Control.h"

#include "ColorToQt.h"
#include "WidgetOf.h"

#include <QFont>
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

TFont TControl::Font() const {
    if (FFont)
        return *FFont;
    return FParent == nullptr ? TFont{} : FParent->Font();
}

void TControl::SetFont(const TFont& AFont) {
    QFont Font(QString::fromStdString(AFont.Name));
    // FIXME: a positive height also counts the typeface's internal leading; it is taken as the
    // character height here, which draws such fonts slightly too large.
    Font.setPixelSize(std::max(1, std::abs(AFont.Height)));
    FWidget->setFont(Font);
    QPalette Palette = FWidget->palette();
    Palette.setColor(QPalette::WindowText, ToQColor(AFont.Color));
    Palette.setColor(QPalette::Text, ToQColor(AFont.Color));
    FWidget->setPalette(Palette);
    FFont = AFont;
}
