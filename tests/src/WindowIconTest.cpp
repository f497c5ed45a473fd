#include "Hex.h"
#include "ThePellandorIdentity.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <string>

// The window's icon is compiled in as XPM text, while the desktop's icons are rendered from the scalable
// icon as the program is built. The 32-pixel rendering must be the window's icon, or the window and its
// desktop entry would show different pictures. The XPM is decoded as the program decodes it. Where it is
// transparent the rendering must be transparent too, whatever colour it leaves there. Everywhere else
// the two must be the same colour, opaque.
TEST(WindowIcon, IsTheScalableIconAt32Pixels) {
    const QImage Window = QImage(ThePellandorIdentity.Icon).convertToFormat(QImage::Format_ARGB32);
    const QImage Rendered = QImage(QStringLiteral(PELLANDOR_ICON_32)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(Window.size(), QSize(32, 32));
    ASSERT_EQ(Rendered.size(), QSize(32, 32)) << PELLANDOR_ICON_32 << " is missing or not 32 x 32";

    int Differing = 0;
    std::string Where;
    for (int Y = 0; Y < Window.height(); ++Y)
        for (int X = 0; X < Window.width(); ++X) {
            const QRgb Expected = Window.pixel(X, Y);
            const QRgb Actual = Rendered.pixel(X, Y);
            if (qAlpha(Expected) == 0 ? qAlpha(Actual) == 0 : Actual == Expected)
                continue;
            // The first few tell where the pictures part; a count says how far.
            if (++Differing <= 16)
                Where += "\n  (" + std::to_string(X) + ", " + std::to_string(Y) + "): " + Hex(Actual) +
                         " where the window icon has " + Hex(Expected);
        }
    EXPECT_EQ(Differing, 0) << PELLANDOR_ICON_32 << " differs from the window icon (ARGB):" << Where;
}
