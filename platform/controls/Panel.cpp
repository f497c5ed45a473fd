#include "controls/Panel.h"

#include "controls/published/ClassInfo.h"
#include "controls/widget/AccessibleWidget.h"
#include "controls/widget/WidgetOf.h"

#include <QFrame>
#include <QPainter>

namespace {

class PanelWidget final : public QFrame {
public:
    explicit PanelWidget(QWidget* Parent) : QFrame(Parent) {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(1);
        // Qt asks the newest factory first and forgets them all with the application object, so each
        // panel installs this after Qt's own; a second install of it is ignored.
        QAccessible::installFactory(Accessible);
    }

    QString Caption;

    // To Qt a frame is a frame, which a reader takes for a window; a panel is a bar of controls.
    static QAccessibleInterface* Accessible(const QString&, QObject* Object);

protected:
    void paintEvent(QPaintEvent* Event) override {
        QFrame::paintEvent(Event);
        if (Caption.isEmpty())
            return;
        QPainter Painter(this);
        Painter.drawText(contentsRect(), Qt::AlignCenter, Caption);
    }
};

class AccessiblePanel final : public AccessibleWidget {
public:
    explicit AccessiblePanel(PanelWidget* Panel) : AccessibleWidget(Panel, QAccessible::ToolBar) {}

    QString text(QAccessible::Text What) const override {
        const QString& Caption = static_cast<const PanelWidget&>(*widget()).Caption;
        if (What == QAccessible::Name && widget()->accessibleName().isEmpty())
            return Caption;
        return AccessibleWidget::text(What);
    }
};

QAccessibleInterface* PanelWidget::Accessible(const QString&, QObject* Object) {
    auto* Panel = dynamic_cast<PanelWidget*>(Object);
    return Panel == nullptr ? nullptr : new AccessiblePanel(Panel);
}

PanelWidget& PanelOf(const TPanel& Panel) {
    return static_cast<PanelWidget&>(WidgetOf(Panel));
}

} // namespace

TPanel::TPanel(TComponentKey, TControl& AParent)
    : TControl(&AParent, Holding(std::make_unique<PanelWidget>(ParentWidget(&AParent)))) {}

std::string TPanel::Caption() const {
    return PanelOf(*this).Caption.toStdString();
}

void TPanel::SetCaption(const std::string& ACaption) {
    PanelWidget& Panel = PanelOf(*this);
    Panel.Caption = QString::fromStdString(ACaption);
    Panel.update();
}

const TClassInfo& TPanel::ClassInfo() {
    static const TClassInfo Class{
        "TPanel",
        &TControl::ClassInfo(),
        true,
        CreateOn<TPanel>,
        {
            Published<TPanel>("Caption", TValueKind::Text,
                              [](TPanel& P, const TValue& V) { P.SetCaption(std::get<std::string>(V)); }),
            TabOrderProperty(),
        },
        {},
    };
    return Class;
}
