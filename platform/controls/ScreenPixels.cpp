#include "controls/widget/ScreenPixels.h"

#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {

QPointF OriginOf(const QWidget& Widget) {
    const QScreen* Screen = Widget.screen();
    return Screen == nullptr ? QPointF() : QPointF(Screen->geometry().topLeft());
}

// The edges of a box land on the screen pixel nearest them, so that boxes side by side stay side by side.
int Nearest(qreal Coordinate) {
    return static_cast<int>(std::lround(Coordinate));
}

} // namespace

QRect ScreenPixels(const QWidget& Widget, const QRect& Local) {
    const qreal Ratio = Widget.devicePixelRatioF();
    const QPointF Origin = OriginOf(Widget);
    const QPointF TopLeft = (QPointF(Widget.mapToGlobal(Local.topLeft())) - Origin) * Ratio + Origin;
    const QPointF Size = QPointF(Local.width(), Local.height()) * Ratio;
    const int Left = Nearest(TopLeft.x());
    const int Top = Nearest(TopLeft.y());
    return {Left, Top, Nearest(TopLeft.x() + Size.x()) - Left, Nearest(TopLeft.y() + Size.y()) - Top};
}

QPointF LocalPixels(const QWidget& Widget, QPoint Screen) {
    const qreal Ratio = Widget.devicePixelRatioF();
    const QPointF Origin = OriginOf(Widget);
    return (QPointF(Screen) - Origin) / Ratio + Origin - QPointF(Widget.mapToGlobal(QPoint()));
}
