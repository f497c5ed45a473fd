#include "graphics/render/ImageTarget.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

std::optional<ImageTarget> ImageTarget::Of(QPainter& Painter, const TRect& Clip) {
    QPaintEngine* Engine = Painter.paintEngine();
    if (Engine == nullptr || Engine->type() != QPaintEngine::Raster || Painter.hasClipping() ||
        Painter.opacity() != 1.0 || Painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    QPaintDevice* Device = Engine->paintDevice();
    if (Device == nullptr || Device->devType() != QInternal::Image)
        return std::nullopt;
    const auto& Image = *static_cast<const QImage*>(Device);
    if (Image.format() != QImage::Format_RGB32 && Image.format() != QImage::Format_ARGB32 &&
        Image.format() != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    const QTransform Mapping = Painter.deviceTransform();
    const qreal Scale = Mapping.m11();
    if (Mapping.type() > QTransform::TxScale || Mapping.m22() != Scale || (Scale != 1.0 && Scale != 2.0) ||
        Mapping.dx() != std::floor(Mapping.dx()) || Mapping.dy() != std::floor(Mapping.dy()))
        return std::nullopt;
    QRect Limit = Image.rect();
    const QRegion SystemClip = Engine->systemClip();
    if (!SystemClip.isEmpty()) {
        if (SystemClip.rectCount() != 1)
            return std::nullopt;
        Limit &= SystemClip.boundingRect();
    }

    ImageTarget Target;
    // The painter began on this image, so its pixels are already the painter's own and not shared:
    // writing through them cannot detach it.
    Target.FBits = const_cast<uchar*>(Image.constBits());
    Target.FStride = Image.bytesPerLine();
    Target.FScale = static_cast<std::int64_t>(Scale);
    Target.FOffsetX = static_cast<std::int64_t>(Mapping.dx());
    Target.FOffsetY = static_cast<std::int64_t>(Mapping.dy());
    Target.FLeft = Limit.left();
    Target.FTop = Limit.top();
    Target.FRight = std::int64_t{Limit.left()} + Limit.width();
    Target.FBottom = std::int64_t{Limit.top()} + Limit.height();
    Target.FWithin = Target.FOffsetX + Target.FScale * Clip.Left >= Target.FLeft &&
                     Target.FOffsetY + Target.FScale * Clip.Top >= Target.FTop &&
                     Target.FOffsetX + Target.FScale * Clip.Right <= Target.FRight &&
                     Target.FOffsetY + Target.FScale * Clip.Bottom <= Target.FBottom;
    return Target;
}
