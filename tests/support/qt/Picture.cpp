/*
 * Renders drawing code and paint boxes into images, and images into text that tests can compare.
 * PaintImage runs a callback on a canvas that a PaintSession joins to the image's painter, while
 * PaintedArea leaves the painting to PaintTo.
 */
#include "Picture.h"

#include "controls/widget/PaintBoxPicture.h"
#include "graphics/render/PaintSession.h"

#include <QPainter>

QImage PaintImage(int W, int H, const std::function<void(TCanvas&)>& Draw, qreal Ratio) {
    return PaintImage(W, H, TRect{0, 0, W, H}, Draw, Ratio);
}

QImage PaintImage(int W, int H, const TRect& Clip, const std::function<void(TCanvas&)>& Draw, qreal Ratio,
                  Rendering How) {
    // The image is sized in device pixels: a width of 5 at ratio 1.5 gives qRound(7.5) = 8. The
    // ratio set on it next lets the painter go on in logical units.
    QImage Image(qRound(W * Ratio), qRound(H * Ratio), QImage::Format_RGB32);
    Image.setDevicePixelRatio(Ratio);
    Image.fill(Qt::white);
    QPainter Painter(&Image);
    TCanvas Canvas;
    PaintSession Session(Canvas, Painter, Clip, How);
    Draw(Canvas);
    Session.Finish();
    return Image;
}

QImage PaintedArea(TPaintBox& Area, QSize Size, const TRect& Clip, qreal Ratio, Rendering How,
                   const QColor& Under) {
    QImage Image(qRound(Size.width() * Ratio), qRound(Size.height() * Ratio), QImage::Format_RGB32);
    Image.setDevicePixelRatio(Ratio);
    Image.fill(Under);
    PaintTo(Area, Image, Clip, How);
    return Image;
}

char PixelChar(QRgb Pixel) {
    // The mask drops the alpha byte, so 0xFFFF0000 is matched as 0xFF0000 and gives 'r'.
    switch (Pixel & 0xFFFFFF) {
    case 0xFFFFFF:
        return '.';
    case 0x000000:
        return '#';
    case 0xFF0000:
        return 'r';
    case 0x008000:
        return 'g';
    case 0x0000FF:
        return 'b';
    }
    return '?';
}

std::string Picture(const QImage& Image) {
    std::string Text;
    for (int Y = 0; Y < Image.height(); ++Y) {
        // The newline comes before each row, so the first row lines up with the others in a
        // failure message.
        Text += '\n';
        for (int X = 0; X < Image.width(); ++X)
            Text += PixelChar(Image.pixel(X, Y));
    }
    return Text;
}
