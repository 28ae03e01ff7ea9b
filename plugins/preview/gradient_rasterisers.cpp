// Images are drawn in y-up coordinates (the origin at the bottom-left corner), as the
// stripes, rays and rings are placed; the returned images are upright.
#include "plugins/preview/gradient_rasterisers.h"

#include "platform/graphics/color_conversion.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace previewgradients {

namespace {

constexpr double pi = 3.14159265358979323846;

// A colour that steps from one colour to another in n steps, channel by channel in RGB.
class ColorSteps {
public:
    // The step is (end − start) / n per channel, so n advances reach `to`: red 1.0 to 0.0 with n =
    // 4 gives 1, 0.75, 0.5, 0.25, then 0. An n of 0 or less keeps the `from` colour.
    ColorSteps(const Color &from, const Color &to, int n)
    {
        const QColor a = toQColor(from), b = toQColor(to);
        m_current = {a.redF(), a.greenF(), a.blueF(), a.alphaF()};
        const double end[4] = {b.redF(), b.greenF(), b.blueF(), b.alphaF()};
        for (int i = 0; i < 4; ++i)
            m_step[i] = n > 0 ? (end[i] - m_current[i]) / n : 0;
    }
    QColor current() const
    {
        // Summed steps can drift slightly past 0 or 1, so each channel is clamped to the range
        // fromRgbF accepts.
        auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
        return QColor::fromRgbF(float(clamp(m_current[0])), float(clamp(m_current[1])), float(clamp(m_current[2])),
                                float(clamp(m_current[3])));
    }
    void advance()
    {
        for (int i = 0; i < 4; ++i)
            m_current[i] += m_step[i];
    }

private:
    std::array<double, 4> m_current{};
    double m_step[4] = {};
};

QImage newImage(Size size)
{
    // Sizes are rounded up, with at least one pixel per side: 10.2×0 becomes 11×1. The image
    // starts transparent so that bands drawn onto it only cover what they paint.
    QImage image(std::max(1, int(std::ceil(size.width))), std::max(1, int(std::ceil(size.height))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A painter on the image in y-up coordinates with smooth drawing.
void beginYUp(QPainter &painter, QImage &image)
{
    painter.begin(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // After the flip, y = 0 is the bottom row and y grows upwards.
    painter.translate(0, image.height());
    painter.scale(1, -1);
}

// Draws an upright image with its bottom-left corner at `at` in y-up coordinates.
void drawAt(QPainter &painter, const QImage &image, QPointF at)
{
    painter.save();
    // Flipping again undoes the painter's y-up flip, so the image's top row lands at at.y + height
    // and its bottom row at at.y.
    painter.translate(at.x(), at.y() + image.height());
    painter.scale(1, -1);
    painter.drawImage(QPointF(0, 0), image);
    painter.restore();
}

// Linear band: n one-pixel columns from the left, the last taking what remains.
QImage linearGradientBand(Size size, const Color &from, const Color &to)
{
    if (size.width < 0.5f || size.height < 0.5f)
        return QImage();
    QImage image = newImage(size);
    // Width 5.6 gives n = 5: columns 0 to 3 are one pixel wide and the last is 1.6 wide. A width
    // from 0.5 up to 1 gives n = 0 and a transparent image.
    const int n = int(size.width);
    ColorSteps color(from, to, n);
    QPainter painter;
    beginYUp(painter, image);
    for (int i = 0; i < n; ++i) {
        // The loop stops before the n-th advance, so the last column shows the colour one step
        // short of `to`.
        const double width = i + 1 < n ? 1.0 : size.width - i;
        painter.fillRect(QRectF(i, 0, width, size.height), color.current());
        color.advance();
    }
    return image;
}

// Sweep band: rays from the centre over `spread` degrees from `startAngle`.
QImage radialGradInSize(Size size, const Color &from, const Color &to, int startAngle, int spread)
{
    if (size.width < 0.5f || size.height < 0.5f)
        return QImage();
    QImage image = newImage(size);
    const QPointF centre(size.width / 2, size.height / 2);
    // Half the diagonal, so the rays reach the corners.
    const double r = std::hypot(size.width / 2, size.height / 2);
    // About one ray per two pixels of arc at radius r. For 100×100 (r ≈ 70.7) and spread 90, the
    // arc is ≈ 111 pixels, so n = 56 and each step is ≈ 1.61°.
    const int n = int(std::ceil(2 * pi * r * spread / 360 * 0.5));
    if (n <= 0)   // an empty band would step by 0/0
        return image;
    const double step = double(spread) / n;
    ColorSteps color(from, to, n);
    QPainter painter;
    beginYUp(painter, image);
    // i runs to n inclusive, so n + 1 rays cover both ends of the spread and the last one has the
    // `to` colour; the 1.5-wide pen closes the gaps between neighbouring rays.
    for (int i = 0; i <= n; ++i) {
        const double angle = (startAngle + i * step) * pi / 180;
        painter.setPen(QPen(color.current(), 1.5));
        painter.drawLine(centre, centre + QPointF(r * std::cos(angle), r * std::sin(angle)));
        color.advance();
    }
    return image;
}

// Oval band: ovals growing by 3 in width and 2 in height, standing on the bottom edge.
QImage ovalGradInSize(Size size, const Color &from, const Color &to, Point fromPos, Point toPos)
{
    if (size.width < 0.5f || size.height < 0.5f)
        return QImage();
    QImage image = newImage(size);
    // Each step grows the height by 2, so half the height range gives the count: from y 40 to 60
    // makes n = 10 ovals, 40×40 up to 67×58.
    const int n = int(std::lround(0.5 * (toPos.y - fromPos.y)));
    ColorSteps color(from, to, n);
    QPainter painter;
    beginYUp(painter, image);
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < n; ++i) {
        const double width = fromPos.x + 3.0 * i, height = fromPos.y + 2.0 * i;
        painter.setPen(QPen(color.current(), 3));
        // Each oval is centred horizontally and rests on y = 0, the bottom edge in y-up
        // coordinates.
        painter.drawEllipse(QRectF((size.width - width) / 2, 0, width, height));
        color.advance();
    }
    return image;
}

// Ring band: rectangles (edges 4) or ovals growing outwards by one on each side.
QImage circularGradientBand(Size size, const Color &from, const Color &to, int edges, Point fromPos, Point toPos)
{
    if (size.width < 1 || size.height < 1)
        return QImage();
    QImage image = newImage(size);
    // These offsets centre the first ring. Each later ring moves out by one on every side, which
    // adds 2 to its width per step, hence the halved count below: with size 100, from 20 and to
    // 40, n = 10 rings go from 20×20 at (40, 40) to 38×38 at (31, 31).
    const double x0 = (size.width - fromPos.x) / 2, y0 = (size.height - fromPos.y) / 2;
    const int n = int(std::lround(0.5 * (toPos.x - fromPos.x)));
    ColorSteps color(from, to, n);
    QPainter painter;
    beginYUp(painter, image);
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < n; ++i) {
        // Ovals get a 2-wide pen and rectangles a 1-wide one.
        painter.setPen(QPen(color.current(), edges == 0 ? 2.0 : 1.0));
        const QRectF ring(x0 - i, y0 - i, fromPos.x + 2.0 * i, fromPos.y + 2.0 * i);
        if (edges == 4)
            painter.drawRect(ring);
        else
            painter.drawEllipse(ring);
        color.advance();
    }
    return image;
}

float proportionAt(const std::vector<float> &proportion, size_t i)
{
    // A missing proportion counts as 0, which makes that band empty.
    return i < proportion.size() ? proportion[i] : 0.0f;
}

}   // namespace

Size largestDestinationSizeOf(Size size, float angle)
{
    if (angle == 0)
        return size;
    // The turned rectangle's bounds are w·c + h·s by w·s + h·c, and the larger of the two becomes
    // the square's side. 100×50 at 90° gives 100×100; at 45° it gives about 106×106.
    const double radians = angle * pi / 180, c = std::abs(std::cos(radians)), s = std::abs(std::sin(radians));
    const float side = float(std::max(size.width * c + size.height * s, size.width * s + size.height * c));
    return Size(side, side);
}

QImage extract(Size size, const QImage &gradient, float angle)
{
    QImage image = newImage(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The turn is about the centre of the output, and the gradient is drawn centred on that same
    // point. Corners the gradient does not cover stay transparent.
    if (angle != 0) {
        painter.translate(size.width / 2, size.height / 2);
        painter.rotate(angle);   // -angle in y-up coordinates
        painter.translate(-size.width / 2, -size.height / 2);
    }
    painter.drawImage(QPointF(-(gradient.width() - size.width) / 2, -(gradient.height() - size.height) / 2), gradient);
    return image;
}

QImage drawLinearGradient(Size size, const std::vector<Color> &colors, const std::vector<float> &proportion,
                          float angle)
{
    const Size big = largestDestinationSizeOf(size, angle);
    QImage image = newImage(big);
    QPainter painter;
    beginYUp(painter, image);
    double x = 0;
    for (size_t i = 0; i + 1 < colors.size(); ++i) {
        // Each band except the last takes its proportion of the width; the last takes what
        // remains. Three colours with proportion {0.3} on width 100 give bands 30 and 70 wide. If
        // the earlier bands already fill the width, the last band's width is zero or negative,
        // linearGradientBand returns null and the band is skipped.
        const double width = i + 2 < colors.size() ? proportionAt(proportion, i) * big.width : big.width - x;
        const QImage band = linearGradientBand(Size(float(std::ceil(width)), big.height), colors[i], colors[i + 1]);
        if (!band.isNull())
            drawAt(painter, band, QPointF(std::floor(x) + 0.5, 0.5));
        x += width;
    }
    // Painting must end before the image is read as the source in extract.
    painter.end();
    return extract(size, image, angle);
}

QImage drawRadialGradient(Size size, const std::vector<Color> &colors, const std::vector<float> &proportion,
                          float angle)
{
    const Size big = largestDestinationSizeOf(size, angle);
    QImage image = newImage(big);
    QPainter painter;
    beginYUp(painter, image);
    double start = 0;
    // Callers pass at least two colours, which gradientImage checks before calling.
    const size_t last = colors.size() - 1;
    for (size_t i = 0; i < colors.size(); ++i) {
        double spread = i < last ? 360.0 * proportionAt(proportion, i) : 360.0 - start;
        // With three colours and proportion {0.5, 0.5}, the sweeps are 90° (first band, halved),
        // 90° (band from the second-to-last colour, halved) and the remaining 180° from the last
        // colour back to the first. With two colours both conditions hold for i = 0, but the sweep
        // is halved only once, to 180°.
        if (i == 0 || i + 2 == colors.size())
            spread /= 2;
        const Color &to = i < last ? colors[i + 1] : colors[0];   // the sweep closes the circle
        const QImage band = radialGradInSize(big, colors[i], to, int(start), int(spread));
        if (!band.isNull())
            drawAt(painter, band, QPointF(0, 0));
        start += spread;
    }
    painter.end();
    // At angle 0, big equals size, so the image already has the wanted size.
    return angle != 0 ? extract(size, image, angle) : image;
}

QImage drawOvalGradient(Size size, const std::vector<Color> &colors, const std::vector<float> &proportion, float angle)
{
    const Size big = largestDestinationSizeOf(size, angle);
    QImage image = newImage(big);
    // The last colour fills everything outside the outermost oval.
    image.fill(toQColor(colors.back()));
    QPainter painter;
    beginYUp(painter, image);
    double current = big.width;
    // Runs i from size − 2 down to 0, drawing the outer bands first so that inner ones are painted
    // over them. Three colours with proportion {0.4, 0.6} on width 100: band 1 spans 40 to 100,
    // then band 0 spans 0 to 40.
    for (size_t i = colors.size() - 1; i-- > 0;) {
        const float from = float(current - proportionAt(proportion, i) * big.width);
        const QImage band = ovalGradInSize(big, colors[i], colors[i + 1], Point(from, from),
                                           Point(float(current), float(current)));
        if (!band.isNull())
            drawAt(painter, band, QPointF(0, 0));
        current = from;
    }
    painter.end();
    return angle != 0 ? extract(size, image, angle) : image;
}

QImage drawCircularGradient(Size size, const std::vector<Color> &colors, const std::vector<float> &proportion,
                            int edges, float angle)
{
    Size big = largestDestinationSizeOf(size, angle);
    // Rings grow equally on both axes, so the image is made square on the larger side.
    const float side = std::max(big.width, big.height);
    big = Size(side, side);
    QImage image = newImage(big);
    // Only the round rings get a background of the last colour; the rectangular rings leave the
    // outside transparent.
    if (edges == 0)
        image.fill(toQColor(colors.back()));
    QPainter painter;
    beginYUp(painter, image);
    double s = 0;
    for (size_t i = 0; i + 1 < colors.size(); ++i) {
        const double x = side * proportionAt(proportion, i);
        // Bands start at the centre with colours[0]. With side 100 and proportion {0.25, 0.5},
        // band 0 spans 0 to 25 and band 1 spans 25 to 75.
        const float to = float(std::ceil(x) + s);
        const QImage band = circularGradientBand(big, colors[i], colors[i + 1], edges, Point(float(s), float(s)),
                                                 Point(to, to));
        if (!band.isNull())
            drawAt(painter, band, QPointF(0, 0));
        s += x;
    }
    painter.end();
    return angle != 0 ? extract(size, image, angle) : image;
}

QImage gradientImage(GradientType type, Size size, const std::vector<Color> &colors,
                     const std::vector<float> &proportion, float angle)
{
    // The negated comparisons also reject NaN sizes.
    if (!(size.width >= 1 && size.height >= 1) || colors.size() < 2 || type < GradientType::Linear
        || type > GradientType::Radial)
        return QImage();
    // Built within the raster budget and scaled to the object's size.
    const float scale = std::min(1.0f, maximumRasterSide / std::max(size.width, size.height));
    const Size built(std::max(1.0f, size.width * scale), std::max(1.0f, size.height * scale));
    QImage image;
    switch (type) {
    case GradientType::Linear: image = drawLinearGradient(built, colors, proportion, angle); break;
    case GradientType::Angular: image = drawCircularGradient(built, colors, proportion, 4, angle); break;
    case GradientType::Circular: image = drawCircularGradient(built, colors, proportion, 0, angle); break;
    case GradientType::Oval: image = drawOvalGradient(built, colors, proportion, angle); break;
    case GradientType::Radial: image = drawRadialGradient(built, colors, proportion, angle); break;
    case GradientType::None: break;
    }
    if (scale < 1 && !image.isNull())
        image = image.scaled(int(std::ceil(size.width)), int(std::ceil(size.height)), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    return image;
}

}   // namespace previewgradients
