// The floor for start-up: the same window made with plain Qt widgets, with no definition to read, no
// layer and no icon.
#include "PlainQtBar.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class WhiteArea final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

} // namespace

int main(int argc, char** argv) {
    QApplication App(argc, argv);
    QWidget Window;
    ShapeLikeTheProgram(Window, "Plain Qt - Shapes");
    WhiteArea Area(&Window);
    Area.setGeometry(0, 33, 532, 293);
    PlainQtBar Top(&Window);
    Top.Bar.setGeometry(0, 0, 532, 33);
    Window.show();
    return App.exec();
}
