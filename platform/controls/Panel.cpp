#include "controls/Panel.h"

#include "controls/published/ClassInfo.h"
#include "controls/widget/WidgetOf.h"

#include <QFrame>
#include <QPainter>

namespace {

class PanelWidget final : public QFrame {
public:
    explicit PanelWidget(QWidget* Parent) : QFrame(Parent) {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(1);
    }

    QString Caption;

protected:
    void paintEvent(QPaintEvent* Event) override {
        QFrame::paintEvent(Event);
        if (Caption.isEmpty())
            return;
        QPainter Painter(this);
        Painter.drawText(contentsRect(), Qt::AlignCenter, Caption);
    }
};

PanelWidget& PanelOf(const TPanel& Panel) {
    return static_cast<PanelWidget&>(WidgetOf(Panel));
}

} // namespace

TPanel::TPanel(ComponentKey, TControl& AParent)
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
