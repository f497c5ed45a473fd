#pragma once

// What the plain Qt programs that the benchmarks measure against share: the window's designed title,
// place, size and font, and the bar with its two labels and two lists at their designed places. Plain
// widgets only: no layer and no window definition.
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QWidget>

inline void ShapeLikeTheProgram(QWidget& Window, const char* Title) {
    Window.setWindowTitle(Title);
    Window.move(460, 264);
    Window.resize(532, 326);
    QFont Font("MS Sans Serif");
    Font.setPixelSize(11);
    Window.setFont(Font);
}

struct PlainQtBar {
    explicit PlainQtBar(QWidget* Parent)
        : Bar(Parent), Kind("Select a shape", &Bar), Colour("Colour", &Bar), Kinds(&Bar), Colours(&Bar) {
        Bar.setFrameStyle(QFrame::Panel | QFrame::Raised);
        Kind.move(32, 10);
        Kind.adjustSize();
        Colour.move(280, 10);
        Colour.adjustSize();
        Kinds.addItems({"Ellipse", "Rectangle"});
        Kinds.setGeometry(120, 6, 145, 21);
        Colours.addItems({"Red", "Green", "Blue", "Black"});
        Colours.setGeometry(336, 6, 145, 21);
    }

    QFrame Bar;
    QLabel Kind;
    QLabel Colour;
    QComboBox Kinds;
    QComboBox Colours;
};
