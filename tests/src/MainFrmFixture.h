#pragma once

// Qt Test's mouse events must pass through the window system, or they skip its mouse grab and its
// double-click detection.
#define QTEST_QPA_MOUSE_HANDLING
#include <QTest>

#include "Picture.h"
#include "ShapeKind.h"
#include "WindowFacts.h"
#include "controls/widget/WidgetOf.h"
#include "frmMainFrm.h"
#include "uEllipse.h"
#include "uRectangle.h"

#include <gtest/gtest.h>

// The program's window, built from its real definition and shown on the test's screen, with its
// paints counted.
class MainFrmTest : public testing::Test {
protected:
    void SetUp() override {
        Form = TForm::Create<TMainFrm>();
        Form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
        Form->PaintBox->OnPaint = [this](TObject& Sender) {
            ++Paints;
            Form->PaintBoxPaint(Sender);
        };
    }

    QWidget& Window() const { return WidgetOf(*Form); }
    QWidget& Area() const { return WidgetOf(*Form->PaintBox); }

    void Press(QPoint At, Qt::MouseButton Button = Qt::LeftButton, Qt::KeyboardModifiers Keys = {}) {
        QTest::mousePress(&Area(), Button, Keys, At);
    }
    void Release(QPoint At, Qt::MouseButton Button = Qt::LeftButton, Qt::KeyboardModifiers Keys = {}) {
        QTest::mouseRelease(&Area(), Button, Keys, At);
    }
    void Drag(QPoint From, QPoint To) {
        Press(From);
        Release(To);
    }

    int Count() const { return Form->Shapes()->Count(); }
    const TShape& Last() const { return Form->Shapes()->Items(Count() - 1); }

    // What the drawing area shows now.
    QImage Screen() const { return Area().grab().toImage().convertToFormat(QImage::Format_RGB32); }

    TFormPtr<TMainFrm> Form;
    int Paints = 0;
};

// The colour a shape paints with: what its Draw leaves in the brush.
inline TColor ColourOf(const TShape& Shape) {
    TColor Colour{};
    PaintImage(1, 1, [&](TCanvas& Canvas) {
        Shape.Draw(Canvas);
        Colour = Canvas.Brush.Color;
    });
    return Colour;
}

inline QRgb At(const QImage& Image, int X, int Y) {
    return Image.pixel(X, Y) & 0xFFFFFF;
}
