#include "controls/Label.h"

#include "controls/published/ClassInfo.h"
#include "controls/widget/WidgetOf.h"

#include <QLabel>

#include <stdexcept>

namespace {

QLabel& LabelOf(const TLabel& Label) {
    return static_cast<QLabel&>(WidgetOf(Label));
}

} // namespace

TLabel::TLabel(ComponentKey, TControl& AParent)
    : TControl(&AParent, Holding(std::make_unique<QLabel>(ParentWidget(&AParent)))) {}

std::string TLabel::Caption() const {
    return LabelOf(*this).text().toStdString();
}

void TLabel::SetCaption(const std::string& ACaption) {
    QLabel& Label = LabelOf(*this);
    Label.setText(QString::fromStdString(ACaption));
    Label.resize(Label.sizeHint());
}

void TLabel::SetFocusControl(TControl& AControl) {
    QWidget& Widget = WidgetOf(AControl);
    if (Widget.focusPolicy() == Qt::NoFocus)
        throw std::invalid_argument(AControl.Name() + " takes no keyboard focus");
    LabelOf(*this).setBuddy(&Widget);
    FFocusControl = &AControl;
}

const TClassInfo& TLabel::ClassInfo() {
    static const TClassInfo Class{
        "TLabel",
        &TControl::ClassInfo(),
        false,
        CreateOn<TLabel>,
        {
            Published<TLabel>("Caption", TValueKind::Text,
                              [](TLabel& L, const TValue& V) { L.SetCaption(std::get<std::string>(V)); }),
            {"FocusControl",
             TValueKind::Component,
             {},
             {},
             [](TControl& C, TControl& Named) { As<TLabel>(C).SetFocusControl(Named); }},
        },
        {},
    };
    return Class;
}
