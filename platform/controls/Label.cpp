#include "controls/Label.h"

#include "controls/published/ClassInfo.h"
#include "controls/widget/AccessibleWidget.h"
#include "controls/widget/WidgetOf.h"

#include <QLabel>

#include <stdexcept>

namespace {

// A label as a reader sees it: its text, and the control it names.
class AccessibleLabel final : public AccessibleWidget {
public:
    explicit AccessibleLabel(QLabel* Label) : AccessibleWidget(Label, QAccessible::StaticText) {}

    QString text(QAccessible::Text What) const override {
        if (What == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel&>(*widget()).text();
        return AccessibleWidget::text(What);
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation Match) const override {
        auto Relations = AccessibleWidget::relations(Match);
        QWidget* Named = static_cast<const QLabel&>(*widget()).buddy();
        if ((Match & QAccessible::Labelled) && Named != nullptr)
            Relations.append({QAccessible::queryAccessibleInterface(Named), QAccessible::Labelled});
        return Relations;
    }
};

class LabelWidget final : public QLabel {
public:
    // Qt asks the newest factory first and forgets them all with the application object, so each
    // label installs this after Qt's own; a second install of it is ignored.
    explicit LabelWidget(QWidget* Parent) : QLabel(Parent) { QAccessible::installFactory(Accessible); }

    static QAccessibleInterface* Accessible(const QString&, QObject* Object) {
        auto* Label = dynamic_cast<LabelWidget*>(Object);
        return Label == nullptr ? nullptr : new AccessibleLabel(Label);
    }
};

QLabel& LabelOf(const TLabel& Label) {
    return static_cast<QLabel&>(WidgetOf(Label));
}

} // namespace

TLabel::TLabel(TComponentKey, TControl& AParent)
    : TControl(&AParent, Holding(std::make_unique<LabelWidget>(ParentWidget(&AParent)))) {}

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
