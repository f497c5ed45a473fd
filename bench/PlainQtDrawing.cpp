// The floor for adding a shape in the real window: the drawing program as plain Qt widgets, keeping its
// boxes in a vector and repainting all of them on every release.
#include "PlainQtBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <vector>

namespace {

class DrawingArea final : public QWidget {
public:
    DrawingArea(const QComboBox& Kinds, const QComboBox& Colours) : FKinds(Kinds), FColours(Colours) {}

protected:
    void mousePressEvent(QMouseEvent* Event) override { FStart = Event->position().toPoint(); }

    void mouseReleaseEvent(QMouseEvent* Event) override {
        static const QColor Colours[] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255),
                                         QColor(0, 0, 0)};
        FBoxes.push_back({QRect(FStart, Event->position().toPoint()).normalized(), FKinds.currentIndex(),
                          Colours[FColours.currentIndex()]});
        repaint();
    }

    void paintEvent(QPaintEvent* Event) override {
        QPainter Painter(this);
        Painter.fillRect(Event->rect(), Qt::white);
        for (const Box& Shape : FBoxes) {
            Painter.setBrush(Shape.Colour);
            if (Shape.Kind == 1)
                Painter.drawRect(Shape.Bounds);
            else
                Painter.drawEllipse(Shape.Bounds);
        }
    }

private:
    struct Box {
        QRect Bounds;
        int Kind;
        QColor Colour;
    };
    const QComboBox& FKinds;
    const QComboBox& FColours;
    QPoint FStart;
    std::vector<Box> FBoxes;
};

} // namespace

int main(int argc, char** argv) {
    QApplication App(argc, argv);
    QWidget Window;
    ShapeLikeTheProgram(Window, "Plain Qt - Drawing");
    PlainQtBar Top(nullptr);
    Top.Bar.setFixedHeight(33);
    DrawingArea Area(Top.Kinds, Top.Colours);
    // The bar keeps its height across the top; the drawing area takes whatever the window has left.
    QVBoxLayout Layout(&Window);
    Layout.setContentsMargins(0, 0, 0, 0);
    Layout.setSpacing(0);
    Layout.addWidget(&Top.Bar);
    Layout.addWidget(&Area, 1);
    Window.show();
    return App.exec();
}
