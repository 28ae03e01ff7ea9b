// The blurred image and the soft round spot that the blur and brush line patterns draw with.
#include "toolkit/blur.h"

#include "platform/graphics/color_conversion.h"
#include "platform/graphics/image_blur.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int minExtent = 1;
// extentAllowed holds both the width and the height to 1..100000 pixels.
constexpr int maxExtent = 100000;

// Takes 64-bit sizes so that a width plus twice the margin is checked before it could overflow an
// int.
bool extentAllowed(qint64 w, qint64 h)
{
    return w >= minExtent && h >= minExtent && w <= maxExtent && h <= maxExtent;
}

// Fall-off of the spot at the distance r (in units of the gradient radius): a Gaussian
// with a third of the radius as its standard deviation, lowered so that it reaches 0 at
// the radius itself.
float spotWeight(float r)
{
    static const float atRadius = std::exp(-4.5f);
    if (r >= 1)
        return 0;
    // Worked: r = 0 gives 1; r = 0.5 gives (0.325 - 0.011) / 0.989, about 0.32; r = 1 and beyond
    // give 0.
    return (std::exp(-4.5f * r * r) - atRadius) / (1 - atRadius);
}

}   // namespace

float gaussianBlurRadius(float size, float factor)
{
    // A NaN factor is taken as the lowest, 0.1. Worked: size 8 and factor 0.5 give 8 x 0.25 x 0.5
    // = 1.
    factor = std::isnan(factor) ? 0.1f : std::clamp(factor, 0.1f, 1.0f);
    const float radius = size * 0.25f * factor;
    // A NaN size gives the lowest radius, and an infinite one 100.
    return std::isnan(radius) ? 0.1f : std::clamp(radius, 0.1f, 100.0f);
}

int gaussianBlurMargin(float size, float factor)
{
    return blurMarginFor(gaussianBlurRadius(size, factor));
}

QImage gaussianBlur(const QImage &image, float size, float factor)
{
    if (image.isNull())
        return QImage();
    const float radius = gaussianBlurRadius(size, factor);
    const int margin = blurMarginFor(radius);
    const qint64 w = qint64(image.width()) + 2 * margin, h = qint64(image.height()) + 2 * margin;
    if (!extentAllowed(w, h))
        return QImage();
    // A failed allocation leaves the image null, and that null image is answered.
    QImage out(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    // Clearing first keeps the margin transparent, so the blur spreads the source into empty
    // pixels.
    out.fill(Qt::transparent);
    {
        QPainter p(&out);
        p.drawImage(QRectF(margin, margin, image.width(), image.height()), image, QRectF(image.rect()));
    }
    blurImage(out, radius);
    return out;
}

float blurCircleRadius(float diameter)
{
    // Worked: diameter 10 gives 7.5; any diameter above about 1067 gives 800.
    return std::min(diameter * 0.75f, 800.0f);
}

QImage blurCircle(const QImage &, const Color &color, float diameter)
{
    const float radius = blurCircleRadius(diameter);
    // Also rejects a NaN diameter, since a NaN compare is false.
    if (!(radius > 0))
        return QImage();
    // Worked: radius 7.5 gives a 15-pixel square with its centre at 7.5.
    const double extent = std::ceil(2.0 * radius);
    if (!extentAllowed(qint64(extent), qint64(extent)))
        return QImage();
    const int side = int(extent);
    const auto rgb = color.colorUsingColorSpaceName(CalibratedRGBColorSpace);
    const QRgb base = rgb ? toQColor(*rgb).rgba() : qRgba(0, 0, 0, 255);

    QImage spot(side, side, QImage::Format_ARGB32_Premultiplied);
    if (spot.isNull())
        return spot;
    const float centre = float(side) / 2;
    for (int y = 0; y < spot.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(spot.scanLine(y));
        for (int x = 0; x < spot.width(); ++x) {
            // Distance from each pixel's centre, in units of the radius; the corners lie beyond 1
            // and stay transparent.
            const float r = std::hypot(x + 0.5f - centre, y + 0.5f - centre) / radius;
            const float w = spotWeight(r);
            const int a = int(std::lround(qAlpha(base) * w));
            // The image format is premultiplied, so each colour channel is scaled by the alpha.
            line[x] = qPremultiply(qRgba(qRed(base), qGreen(base), qBlue(base), a));
        }
    }
    return spot;
}
