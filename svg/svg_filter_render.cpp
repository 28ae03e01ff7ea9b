// The filter chain over a picture: inputs fetched in the colour space of the primitive that
// reads them, each result kept until its last reader.
#include "svg/svg_filter_render.h"

#include "svg/svg_filter_kernels.h"
#include "svg/svg_filter_lighting.h"
#include "svg/svg_filter_noise.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

struct Result {
    QImage image;
    bool linear = false;
};

// The colour (unpremultiplied sRGB) in the colour space a primitive works in.
std::array<float, 4> colorIn(std::array<float, 4> color, bool linear)
{
    if (!linear)
        return color;
    QImage one = svgFlood(QSize(1, 1), QRect(0, 0, 1, 1), {color[0], color[1], color[2], 1});
    svgConvertColorSpace(one, true);
    const QRgb p = one.pixel(0, 0);
    return {qRed(p) / 255.0f, qGreen(p) / 255.0f, qBlue(p) / 255.0f, color[3]};
}

QRect pixelRect(const QTransform &userToPixel, const Rect &r)
{
    return userToPixel.mapRect(QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height)).toAlignedRect();
}

// Clears what lies outside a user-space rectangle that the user space turns or skews on the
// pixels (the rectangle's pixel box was cleared around already): a filter region on a skewed
// element ends along the element's slanted sides, not along its box.
void clearOutsideSlanted(QImage &image, const QTransform &userToPixel, const Rect &r)
{
    if (userToPixel.m12() == 0 && userToPixel.m21() == 0)
        return;
    QPainterPath inside, outside;
    inside.addPolygon(userToPixel.map(QPolygonF(QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height))));
    outside.addRect(QRectF(image.rect()));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(outside.subtracted(inside), Qt::black);
}

// The picture's pixels to a pixel of the output, both as many in each direction. The output
// is taken at one pixel a point, as a window shows the drawing at 100 %.
double pixelsPerOutputPixel(const SvgFilterEffect &effect, const QTransform &userToPixel)
{
    const SvgMatrix &page = effect.userToPage;
    const double outputArea = std::abs(double(page.m11) * page.m22 - double(page.m12) * page.m21),
                 pictureArea = std::abs(userToPixel.determinant());
    return outputArea > 0 && pictureArea > 0 ? std::sqrt(pictureArea / outputArea) : 1;
}

}   // namespace

QImage svgFilteredPicture(const SvgFilterEffect &effect, const QImage &source, const std::vector<QImage> &drawings,
                          const QTransform &userToPixel)
{
    const QSize size = source.size();
    const QRect regionPixels = pixelRect(userToPixel, effect.region);
    QImage sourceGraphic = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    svgClearOutside(sourceGraphic, regionPixels);
    // Lengths along the user space's axes in pixels, and a user-space vector in pixels.
    const double unitX = std::hypot(userToPixel.m11(), userToPixel.m12()),
                 unitY = std::hypot(userToPixel.m21(), userToPixel.m22());
    const auto vector = [&](double dx, double dy) {
        return userToPixel.map(QPointF(dx, dy)) - userToPixel.map(QPointF(0, 0));
    };

    std::vector<Result> results(effect.steps.size());
    const auto storedLinear = [&](int input) { return input >= 0 && results[size_t(input)].linear; };
    // A drawing as the chain reads it: within the filter region, blank where it is missing.
    const auto drawing = [&](int index) {
        QImage picture = index >= 0 && size_t(index) < drawings.size() ? drawings[size_t(index)] : QImage();
        if (picture.size() != size)
            return svgBlankImage(size);
        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        svgClearOutside(picture, regionPixels);
        return picture;
    };
    const auto fetch = [&](int input, bool linear) -> QImage {
        if (input == SvgSourceAlpha)
            return svgAlphaOf(sourceGraphic);
        if (input == SvgBackgroundAlphaInput)
            return svgAlphaOf(drawing(effect.backgroundDrawing));
        if (input >= 0 && results[size_t(input)].image.isNull())
            return svgBlankImage(size);
        const Result from = input >= 0                         ? results[size_t(input)]
                            : input == SvgFillPaintInput       ? Result{drawing(effect.fillPaintDrawing), false}
                            : input == SvgStrokePaintInput     ? Result{drawing(effect.strokePaintDrawing), false}
                            : input == SvgBackgroundImageInput ? Result{drawing(effect.backgroundDrawing), false}
                                                               : Result{sourceGraphic, false};
        if (from.linear == linear)
            return from.image;
        QImage converted = from.image;
        svgConvertColorSpace(converted, linear);
        return converted;
    };
    for (size_t k = 0; k < effect.steps.size(); ++k) {
        const SvgFilterStep &step = effect.steps[k];
        const QRect area = pixelRect(userToPixel, step.subregion).intersected(regionPixels);
        std::vector<QImage> in;
        for (size_t i = 0; i < step.inputs.size(); ++i) {
            // A displacement map moves its first input's pixels as they are; only the map is
            // read in the primitive's colour space.
            const bool asStored = step.kind == SvgFilterKind::DisplacementMap && i == 0;
            in.push_back(fetch(step.inputs[i], asStored ? storedLinear(step.inputs[0]) : step.linearRgb));
        }
        bool linear = step.linearRgb;
        QImage out;
        switch (step.kind) {
        case SvgFilterKind::Blur: {
            const double sx = step.numbers[0], sy = step.numbers[1];
            // A negative deviation, or none in either direction, leaves the input as it is.
            if (sx < 0 || sy < 0 || (sx == 0 && sy == 0)) {
                out = in[0];
                break;
            }
            // The blur reads its input within its subregion only: the edges of a subregion
            // smaller than the input fade as the input's own edges do.
            svgClearOutside(in[0], area);
            out = svgBlurred(in[0], sx * unitX, sy * unitY);
            break;
        }
        case SvgFilterKind::Offset: {
            const QPointF d = vector(step.numbers[0], step.numbers[1]);
            out = svgOffset(in[0], d.x(), d.y());
            break;
        }
        case SvgFilterKind::Flood: out = svgFlood(size, area, colorIn(step.color, linear)); break;
        case SvgFilterKind::Composite:
            out = svgComposite(in[0], in[1], SvgCompositeOperator(step.mode), step.numbers);
            break;
        case SvgFilterKind::Merge:
            out = svgBlankImage(size);
            for (const QImage &layer : in)
                out = svgComposite(layer, out, SvgCompositeOperator::Over, {0, 0, 0, 0});
            break;
        case SvgFilterKind::ColorMatrix: out = svgColorMatrix(in[0], step.matrix); break;
        case SvgFilterKind::Blend: out = svgBlend(in[0], in[1], SvgBlendMode(step.mode)); break;
        case SvgFilterKind::DropShadow: {
            const double sx = step.numbers[0], sy = step.numbers[1];
            QImage shadow = svgAlphaOf(in[0]);
            if (sx >= 0 && sy >= 0 && (sx > 0 || sy > 0))
                shadow = svgBlurred(shadow, sx * unitX, sy * unitY);
            const QPointF d = vector(step.numbers[2], step.numbers[3]);
            shadow = svgOffset(shadow, d.x(), d.y());
            shadow = svgComposite(svgFlood(size, QRect(QPoint(0, 0), size), colorIn(step.color, linear)), shadow,
                                  SvgCompositeOperator::In, {0, 0, 0, 0});
            out = svgComposite(in[0], shadow, SvgCompositeOperator::Over, {0, 0, 0, 0});
            break;
        }
        case SvgFilterKind::ComponentTransfer: out = svgComponentTransfer(in[0], step.transfer); break;
        case SvgFilterKind::Morphology: {
            const double rx = step.numbers[0] * unitX, ry = step.numbers[1] * unitY;
            // A radius not above zero leaves the input as it is.
            out = !(step.numbers[0] > 0 && step.numbers[1] > 0)
                      ? in[0]
                      : svgMorphology(in[0], int(std::lround(std::min(rx, 1e5))), int(std::lround(std::min(ry, 1e5))),
                                      step.mode == 1);
            break;
        }
        case SvgFilterKind::ConvolveMatrix: out = svgConvolved(in[0], step); break;
        case SvgFilterKind::Tile: {
            const int input = step.inputs[0];
            const QRect tile =
                input >= 0 ? pixelRect(userToPixel, effect.steps[size_t(input)].subregion).intersected(regionPixels)
                           : regionPixels;
            out = svgTiled(in[0], tile, area);
            break;
        }
        case SvgFilterKind::Lighting:
            // Without a light the surface stays dark. The light's colour is taken as written
            // in the step's colour space, not converted into it: a grey light in linearRGB
            // lights as brightly as SVG renderers draw it.
            out = step.numbers[SvgLightKind] < 0
                      ? svgBlankImage(size)
                      : svgLit(in[0], step, userToPixel, pixelsPerOutputPixel(effect, userToPixel), step.color);
            break;
        case SvgFilterKind::Image:
            out = step.drawing >= 0 ? drawing(step.drawing) : svgBlankImage(size);
            if (step.picture.isValid()) {
                const Rect placed = svgFittedRect(step.picture.size(), step.subregion, step.aspectRatio);
                const QRectF target = userToPixel.mapRect(
                    QRectF(placed.origin.x, placed.origin.y, placed.size.width, placed.size.height));
                QPainter painter(&out);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(target, step.picture.toQImage());
            }
            // The picture arrives in sRGB.
            linear = false;
            break;
        case SvgFilterKind::Turbulence:
            out = svgTurbulence(size, area, userToPixel.inverted(), step, step.subregion);
            break;
        case SvgFilterKind::DisplacementMap:
            out = svgDisplaced(in[0], in[1], step.numbers[0] * unitX, step.numbers[1] * unitY, step.option,
                               step.option2);
            linear = storedLinear(step.inputs[0]);
            break;
        }
        svgClearOutside(out, area);
        clearOutsideSlanted(out, userToPixel, step.subregion);
        results[k] = Result{std::move(out), linear};
        for (int input : step.inputs)
            if (input >= 0 && effect.steps[size_t(input)].lastRead == int(k))
                results[size_t(input)].image = QImage();
    }
    Result last = std::move(results.back());
    if (last.linear)
        svgConvertColorSpace(last.image, false);
    return last.image;
}
