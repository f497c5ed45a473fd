#include "Panel.h"

#include <QFrame>

namespace {

std::unique_ptr<QWidget> PanelWidget(QWidget* Parent) {
    auto Frame = std::make_unique<QFrame>(Parent);
    Frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Frame->setLineWidth(1);
    return Frame;
}

} // namespace

TPanel::TPanel(ComponentKey, TControl& AParent) : TControl(&AParent, PanelWidget(ParentWidget(&AParent))) {}
