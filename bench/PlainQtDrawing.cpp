// The drawing program as plain Qt widgets, keeping its boxes in a vector: the baseline for adding a
// shape in the real window, repainting every box on every release. Given "--new-box-only", it is the
// floor through Qt instead: a release repaints only the new shape's box, and a paint draws only the
// boxes that reach what it repaints.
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
    DrawingArea(const QComboBox& Kinds, const QComboBox& Colours, bool NewBoxOnly)
        : FKinds(Kinds), FColours(Colours), FNewBoxOnly(NewBoxOnly) {}

protected:
    void mousePressEvent(QMouseEvent* Event) override { FStart = Event->position().toPoint(); }

    void mouseReleaseEvent(QMouseEvent* Event) override {
        static const QColor Colours[] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255),
                                         QColor(0, 0, 0)};
        FBoxes.push_back({QRect(FStart, Event->position().toPoint()).normalized(), FKinds.currentIndex(),
                          Colours[FColours.currentIndex()]});
        if (FNewBoxOnly)
            repaint(FBoxes.back().Bounds.adjusted(0, 0, 1, 1));
        else
            repaint();
    }

    void paintEvent(QPaintEvent* Event) override {
        QPainter Painter(this);
        Painter.fillRect(Event->rect(), Qt::white);
        const QRect Repainted = Event->rect();
        for (const Box& Shape : FBoxes) {
            // The outline's pen reaches a pixel past the box's right and bottom sides.
            if (FNewBoxOnly && !Repainted.intersects(Shape.Bounds.adjusted(0, 0, 1, 1)))
                continue;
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
    const bool FNewBoxOnly;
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
    DrawingArea Area(Top.Kinds, Top.Colours, App.arguments().contains("--new-box-only"));
    // The bar keeps its height across the top; the drawing area takes whatever the window has left.
    QVBoxLayout Layout(&Window);
    Layout.setContentsMargins(0, 0, 0, 0);
    Layout.setSpacing(0);
    Layout.addWidget(&Top.Bar);
    Layout.addWidget(&Area, 1);
    Window.show();
    return App.exec();
}
