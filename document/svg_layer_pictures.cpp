// Layer pictures: drawing objects into an image, then the mask, opacity and blend mode
// applied pixel by pixel as CSS Compositing defines them.
#include "document/svg_layer_pictures.h"

#include "model/vek_object.h"
#include "platform/graphics/graphics_context.h"
#include "platform/image/bitmap_rep.h"
#include "svg/svg_object_info.h"
#include "svg/svg_paint_servers.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Rgb = std::array<float, 3>;

using Blend = SvgBlendMode;

float hardLight(float b, float s) { return s <= 0.5f ? b * 2 * s : b + (2 * s - 1) - b * (2 * s - 1); }

// One channel of a separable mode: backdrop b, source s.
float separable(Blend mode, float b, float s)
{
    switch (mode) {
    case Blend::Multiply: return b * s;
    case Blend::Screen: return b + s - b * s;
    case Blend::Overlay: return hardLight(s, b);
    case Blend::Darken: return std::min(b, s);
    case Blend::Lighten: return std::max(b, s);
    case Blend::ColorDodge: return b <= 0 ? 0 : s >= 1 ? 1 : std::min(1.0f, b / (1 - s));
    case Blend::ColorBurn: return b >= 1 ? 1 : s <= 0 ? 0 : 1 - std::min(1.0f, (1 - b) / s);
    case Blend::HardLight: return hardLight(b, s);
    case Blend::SoftLight: {
        if (s <= 0.5f)
            return b - (1 - 2 * s) * b * (1 - b);
        const float d = b <= 0.25f ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
        return b + (2 * s - 1) * (d - b);
    }
    case Blend::Difference: return std::abs(b - s);
    case Blend::Exclusion: return b + s - 2 * b * s;
    default: return s;
    }
}

float lum(const Rgb &c) { return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]; }

Rgb withLum(Rgb c, float l)
{
    const float d = l - lum(c);
    for (float &v : c)
        v += d;
    const float L = lum(c), n = std::min({c[0], c[1], c[2]}), x = std::max({c[0], c[1], c[2]});
    for (float &v : c) {
        if (n < 0)
            v = L + (v - L) * L / (L - n);
        if (x > 1)
            v = L + (v - L) * (1 - L) / (x - L);
    }
    return c;
}

float sat(const Rgb &c) { return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}); }

Rgb withSat(Rgb c, float s)
{
    std::array<int, 3> order{0, 1, 2};
    std::sort(order.begin(), order.end(), [&](int a, int b) { return c[size_t(a)] < c[size_t(b)]; });
    float &lo = c[size_t(order[0])], &mid = c[size_t(order[1])], &hi = c[size_t(order[2])];
    if (hi > lo) {
        mid = (mid - lo) * s / (hi - lo);
        hi = s;
    } else {
        mid = hi = 0;
    }
    lo = 0;
    return c;
}

Rgb blended(Blend mode, const Rgb &b, const Rgb &s)
{
    switch (mode) {
    case Blend::Hue: return withLum(withSat(s, sat(b)), lum(b));
    case Blend::Saturation: return withLum(withSat(b, sat(s)), lum(b));
    case Blend::Color: return withLum(s, lum(b));
    case Blend::Luminosity: return withLum(b, lum(s));
    default: return {separable(mode, b[0], s[0]), separable(mode, b[1], s[1]), separable(mode, b[2], s[2])};
    }
}

Rgb unpremultiplied(QRgb p)
{
    const float a = float(qAlpha(p));
    if (a <= 0)
        return {0, 0, 0};
    return {qRed(p) / a, qGreen(p) / a, qBlue(p) / a};
}

// Draws the objects back to front; a clipping path clips the object in front of it.
void drawObjects(const SvgMadeObjects &objects, QImage &image, const Rect &area, const std::optional<BezierPath> &clip = {})
{
    GraphicsContext context(image);
    GraphicsContext::Scope scope(context);
    const float sx = float(image.width()) / area.size.width, sy = float(image.height()) / area.size.height;
    context.concat(AffineTransform(sx, 0, 0, sy, -area.origin.x * sx, -area.origin.y * sy));
    if (clip)
        context.addClip(*clip);
    for (size_t i = 0; i < objects.size(); ++i) {
        VekObject &object = *objects[i];
        if (object.clipType() > 0 && i + 1 < objects.size()) {
            GraphicsStateSaver saver(context);
            BezierPath path = object.bezierPath();
            path.setWindingRule(object.fillRule() == 1 ? EvenOddWindingRule : NonZeroWindingRule);
            context.addClip(path);
            objects[++i]->drawInViewIsSelected(nullptr, false);
            continue;
        }
        object.drawInViewIsSelected(nullptr, false);
    }
}

QImage blankImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

std::optional<Rect> svgObjectsArea(const SvgMadeObjects &objects)
{
    std::optional<Rect> area;
    for (size_t i = 0; i < objects.size(); ++i) {
        Rect painted;
        if (objects[i]->clipType() > 0 && i + 1 < objects.size()) {
            painted = intersectionRect(objects[i + 1]->paintedBounds(), objects[i]->bezierPath().bounds());
            ++i;
        } else {
            painted = objects[i]->paintedBounds();
        }
        if (!painted.isEmpty())
            area = area ? unionRect(*area, painted) : painted;
    }
    return area;
}

Image svgLayerPicture(const SvgLayer &layer, const Rect &area, const SvgMadeObjects &content, const SvgMadeObjects &mask,
                      const SvgMadeObjects &backdrop, SvgPictureBudget &budget)
{
    if (area.isEmpty())
        return Image();
    const double pixels = double(area.size.width) * area.size.height * SvgFillImageScale * SvgFillImageScale;
    const double allowed = std::min(SvgFillImageMaximumPixels, std::max(budget.pixels, 1.0));
    const double scale = SvgFillImageScale * std::min(1.0, std::sqrt(allowed / pixels));
    const QSize size(std::max(1, int(std::ceil(area.size.width * scale))), std::max(1, int(std::ceil(area.size.height * scale))));
    budget.pixels -= double(size.width()) * size.height();
    QImage picture = blankImage(size);
    drawObjects(content, picture, area);

    QImage maskImage;
    if (layer.masked) {
        maskImage = blankImage(size);
        drawObjects(mask, maskImage, area, layer.maskRegion.path);
    }
    Blend blend = layer.blendMode;
    QImage behind;
    if (blend != Blend::Normal) {
        SvgMadeObjects under;
        for (size_t i = 0; i < backdrop.size(); ++i) {
            // A clipping path comes with the object it clips.
            const size_t last = backdrop[i]->clipType() > 0 && i + 1 < backdrop.size() ? i + 1 : i;
            if (intersectsRect(backdrop[last]->paintedBounds(), area))
                under.insert(under.end(), backdrop.begin() + std::ptrdiff_t(i), backdrop.begin() + std::ptrdiff_t(last) + 1);
            i = last;
        }
        budget.backdropDraws -= qint64(under.size());
        if (budget.backdropDraws >= 0) {
            behind = blankImage(size);
            drawObjects(under, behind, area);
        } else {
            blend = Blend::Normal;
        }
    }
    const float opacity = std::clamp(layer.opacity, 0.0f, 1.0f);
    for (int y = 0; y < size.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        const QRgb *maskLine = layer.masked ? reinterpret_cast<const QRgb *>(maskImage.constScanLine(y)) : nullptr;
        const QRgb *behindLine = blend != Blend::Normal ? reinterpret_cast<const QRgb *>(behind.constScanLine(y)) : nullptr;
        for (int x = 0; x < size.width(); ++x) {
            const QRgb p = line[x];
            if (qAlpha(p) == 0)
                continue;
            float factor = opacity;
            if (maskLine) {
                const QRgb m = maskLine[x];
                // Luminance of the premultiplied colour: the mask's colour weighted by its alpha.
                factor *= layer.maskByAlpha ? qAlpha(m) / 255.0f
                                            : (0.2125f * qRed(m) + 0.7154f * qGreen(m) + 0.0721f * qBlue(m)) / 255.0f;
            }
            if (!behindLine || qAlpha(behindLine[x]) == 0) {
                // Premultiplied: fading scales every channel alike.
                const int scale = int(factor * 256 + 0.5f);
                line[x] = qRgba((qRed(p) * scale) >> 8, (qGreen(p) * scale) >> 8, (qBlue(p) * scale) >> 8,
                                (qAlpha(p) * scale) >> 8);
                continue;
            }
            // The source's colour mixed with the blended colour as far as the backdrop covers
            // the point; drawn over the backdrop, it gives the blended result.
            const float alpha = std::min(1.0f, qAlpha(p) / 255.0f * factor);
            Rgb colour = unpremultiplied(p);
            const float backdropAlpha = qAlpha(behindLine[x]) / 255.0f;
            const Rgb mixed = blended(blend, unpremultiplied(behindLine[x]), colour);
            for (size_t k = 0; k < 3; ++k)
                colour[k] = (1 - backdropAlpha) * colour[k] + backdropAlpha * mixed[k];
            auto channel = [&](float v) { return int(std::clamp(v, 0.0f, 1.0f) * alpha * 255 + 0.5f); };
            line[x] = qRgba(channel(colour[0]), channel(colour[1]), channel(colour[2]), int(alpha * 255 + 0.5f));
        }
    }
    BitmapRep bitmap(picture);
    bitmap.setSize(area.size);
    return Image(bitmap);
}
