// The floor for start-up: the same window made with plain Qt widgets, with no definition to read, no
// layer and no icon.
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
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
    Window.setWindowTitle("Plain Qt - Shapes");
    Window.move(460, 264);
    Window.resize(532, 326);
    QFont Font("MS Sans Serif");
    Font.setPixelSize(11);
    Window.setFont(Font);
    WhiteArea Area(&Window);
    Area.setGeometry(0, 33, 532, 293);
    QFrame Bar(&Window);
    Bar.setFrameStyle(QFrame::Panel | QFrame::Raised);
    Bar.setGeometry(0, 0, 532, 33);
    QLabel Kind("Select a shape", &Bar);
    Kind.move(32, 10);
    Kind.adjustSize();
    QLabel Colour("Colour", &Bar);
    Colour.move(280, 10);
    Colour.adjustSize();
    QComboBox Kinds(&Bar);
    Kinds.addItems({"Ellipse", "Rectangle"});
    Kinds.setGeometry(120, 6, 145, 21);
    QComboBox Colours(&Bar);
    Colours.addItems({"Red", "Green", "Blue", "Black"});
    Colours.setGeometry(336, 6, 145, 21);
    Window.show();
    return App.exec();
}
