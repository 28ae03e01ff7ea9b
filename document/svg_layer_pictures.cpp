// Layer pictures: drawing objects into an image, then the mask, opacity and blend mode
// applied pixel by pixel as CSS Compositing defines them.
#include "document/svg_layer_pictures.h"

#include "document/svg_layer_drawing_key.h"

#include "model/object_drawing.h"
#include "model/vek_object.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/pdf_picture_stand_ins.h"
#include "platform/graphics/pool_drawing.h"
#include "platform/graphics/recording_paint_device.h"
#include "platform/image/bitmap_rep.h"
#include "platform/pdf/pdf_drawing_operators.h"
#include "svg/svg_blending.h"
#include "svg/svg_filter_render.h"
#include "svg/svg_geometry.h"
#include "svg/svg_object_info.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Rgb = SvgRgb;
using Blend = SvgBlendMode;

Rgb unpremultiplied(QRgb p)
{
    const float a = float(qAlpha(p));
    if (a <= 0)
        return {0, 0, 0};
    return {qRed(p) / a, qGreen(p) / a, qBlue(p) / a};
}

// Rows of a picture drawn by one thread: a large picture is drawn in bands side by side.
constexpr int BandRows = 256;

// Draws the objects back to front into the context; a clipping path clips the object in
// front of it.
void drawObjectsIn(GraphicsContext &context, const SvgMadeObjects &objects, const std::optional<BezierPath> &clip)
{
    if (clip)
        context.addClip(*clip);
    for (size_t i = 0; i < objects.size(); ++i) {
        VekObject &object = *objects[i];
        if (isClip(object.clipType()) && i + 1 < objects.size()) {
            GraphicsStateSaver saver(context);
            BezierPath path = object.bezierPath();
            path.setWindingRule(object.fillRule() == 1 ? EvenOddWindingRule : NonZeroWindingRule);
            context.addClip(path);
            drawObject(*objects[++i], nullptr, false);
            continue;
        }
        drawObject(object, nullptr, false);
    }
}

// Draws the objects into `band`, the rows from `top` of a picture of `area` `pictureSize`
// pixels large.
void drawObjectsInBand(const SvgMadeObjects &objects, QImage &band, int top, QSize pictureSize, const Rect &area,
                       const std::optional<BezierPath> &clip)
{
    GraphicsContext context(band);
    GraphicsContext::Scope scope(context);
    const float sx = float(pictureSize.width()) / area.size.width, sy = float(pictureSize.height()) / area.size.height;
    context.concat(AffineTransform(sx, 0, 0, sy, -area.origin.x * sx, -area.origin.y * sy - float(top)));
    drawObjectsIn(context, objects, clip);
}

// Draws the objects into `image`, a picture of `area`, in bands on the pool's threads (the
// objects guard what drawing fills in lazily).
void drawObjects(const SvgMadeObjects &objects, QImage &image, const Rect &area,
                 const std::optional<BezierPath> &clip = {})
{
    uchar *const pixels = image.bits();
    const int bands = (image.height() + BandRows - 1) / BandRows;
    runOnPoolThreads(
        size_t(bands), 0,
        [&](size_t i) {
            const int top = int(i) * BandRows;
            QImage band(pixels + qsizetype(top) * image.bytesPerLine(), image.width(),
                        std::min(BandRows, image.height() - top), image.bytesPerLine(), image.format());
            drawObjectsInBand(objects, band, top, image.size(), area, clip);
        },
        LonePiece::OnPoolThread);
}

// The operators that draw the objects over `area` as vector output draws them, in points
// from the area's top-left corner; nothing when they draw anything but plain paths.
std::optional<PdfDrawingOperators> drawingOperators(const SvgMadeObjects &objects, const Rect &area,
                                                    const std::optional<BezierPath> &clip, bool grey)
{
    RecordingPaintDevice device(QSize(int(std::ceil(area.size.width)), int(std::ceil(area.size.height))));
    {
        GraphicsContext context(&device, GraphicsContext::Output::Printer);
        GraphicsContext::Scope scope(context);
        context.concat(AffineTransform(1, 0, 0, 1, -area.origin.x, -area.origin.y));
        drawObjectsIn(context, objects, clip);
    }
    return pdfDrawingOperators(device.draws(), grey);
}

// A masked layer of plain paths, composed by nothing else (no filter, blend mode or
// opacity), as the drawing PDF holds in place of its picture: the content under a soft mask
// drawn from the mask's own paths. Nothing for any other layer.
std::shared_ptr<const PdfMaskedDrawing> maskedDrawing(const SvgLayer &layer, const Rect &area,
                                                      const SvgLayerObjects &objects)
{
    if (!layer.masked || layer.filter || layer.blendMode != Blend::Normal || layer.opacity < 1)
        return nullptr;
    const std::optional<PdfDrawingOperators> content = drawingOperators(objects.content, area, std::nullopt, false);
    const std::optional<PdfDrawingOperators> mask = content ? drawingOperators(objects.mask, area,
                                                                               layer.maskRegion.path, true)
                                                            : std::nullopt;
    if (!mask)
        return nullptr;
    auto drawing = std::make_shared<PdfMaskedDrawing>();
    drawing->width = area.size.width;
    drawing->height = area.size.height;
    drawing->content = content->operators;
    drawing->contentStates = content->states;
    drawing->mask = mask->operators;
    drawing->maskStates = mask->states;
    drawing->maskByAlpha = layer.maskByAlpha;
    return drawing;
}

// The PDF names of the blend modes, in SvgBlendMode's order.
constexpr const char *PdfBlendModes[] = {
    "/Normal",    "/Multiply",  "/Screen",     "/Overlay",   "/Darken", "/Lighten",    "/ColorDodge", "/ColorBurn",
    "/HardLight", "/SoftLight", "/Difference", "/Exclusion", "/Hue",    "/Saturation", "/Color",      "/Luminosity"};
static_assert(std::size(PdfBlendModes) == size_t(Blend::Luminosity) + 1);

// A layer composed by its opacity, blend mode or isolation alone (no mask, no filter) as
// the group PDF holds in place of its picture: the content's objects drawn by the output
// itself, mapped from the layer's area onto the picture's rectangle. Nothing for any other
// layer.
std::shared_ptr<const PdfGroupDrawing> groupDrawing(const SvgLayer &layer, const Rect &area,
                                                    const SvgLayerObjects &objects)
{
    if (layer.masked || layer.filter || !(area.size.width > 0 && area.size.height > 0))
        return nullptr;
    auto group = std::make_shared<PdfGroupDrawing>();
    group->opacity = std::clamp(layer.opacity, 0.0f, 1.0f);
    group->blendMode = PdfBlendModes[size_t(layer.blendMode)];
    group->draw = [content = objects.content, area](const Rect &target) {
        GraphicsContext *context = GraphicsContext::current();
        if (!context)
            return;
        const float sx = target.size.width / area.size.width, sy = target.size.height / area.size.height;
        context->concat(
            AffineTransform(sx, 0, 0, sy, target.origin.x - area.origin.x * sx, target.origin.y - area.origin.y * sy));
        drawObjectsIn(*context, content, std::nullopt);
    };
    return group;
}

QImage blankImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// What makes a layer's pixels once their size is settled: the content, through the filter
// (which reads the pictures of its drawings), multiplied inside the mask's region by the
// values of the mask, faded by the opacity and blended with the objects under the layer.
struct LayerPainting {
    QSize size;
    Rect area;
    SvgMadeObjects content, mask;
    std::vector<SvgMadeObjects> filterDrawings;
    // What lies under the layer within its area, read by a blend mode other than Normal.
    SvgMadeObjects under;
    std::shared_ptr<const SvgFilterEffect> filter;
    // The mask's region, for a masked layer.
    std::optional<BezierPath> maskRegion;
    bool maskByAlpha = false;
    float opacity = 1;
    Blend blend = Blend::Normal;
};

// The objects of the backdrop that paint within `area`, each with its clipping path.
SvgMadeObjects objectsUnder(const SvgMadeObjects &backdrop, const Rect &area)
{
    SvgMadeObjects under;
    for (size_t i = 0; i < backdrop.size(); ++i) {
        // A clipping path comes with the object it clips.
        const size_t last = isClip(backdrop[i]->clipType()) && i + 1 < backdrop.size() ? i + 1 : i;
        if (intersectsRect(backdrop[last]->paintedBounds(), area))
            under.insert(under.end(), backdrop.begin() + std::ptrdiff_t(i),
                         backdrop.begin() + std::ptrdiff_t(last) + 1);
        i = last;
    }
    return under;
}

// The layer's pixels, sized in points as its area.
BitmapRep paintedLayer(const LayerPainting &painting)
{
    const QSize size = painting.size;
    const Rect &area = painting.area;
    QImage picture = blankImage(size);
    drawObjects(painting.content, picture, area);
    if (painting.filter) {
        const QTransform pageToPixel = QTransform::fromTranslate(-area.origin.x, -area.origin.y)
                                       * QTransform::fromScale(size.width() / area.size.width,
                                                               size.height() / area.size.height);
        std::vector<QImage> drawings;
        for (const SvgMadeObjects &drawing : painting.filterDrawings) {
            drawings.push_back(blankImage(size));
            drawObjects(drawing, drawings.back(), area);
        }
        picture = svgFilteredPicture(*painting.filter, picture, drawings,
                                     svgQtTransform(painting.filter->userToPage) * pageToPixel);
    }
    QImage maskImage;
    if (painting.maskRegion) {
        maskImage = blankImage(size);
        drawObjects(painting.mask, maskImage, area, painting.maskRegion);
    }
    const Blend blend = painting.blend;
    QImage behind;
    if (blend != Blend::Normal) {
        behind = blankImage(size);
        drawObjects(painting.under, behind, area);
    }
    const float opacity = std::clamp(painting.opacity, 0.0f, 1.0f);
    for (int y = 0; y < size.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        const QRgb *maskLine = painting.maskRegion ? reinterpret_cast<const QRgb *>(maskImage.constScanLine(y))
                                                   : nullptr;
        const QRgb *behindLine = blend != Blend::Normal ? reinterpret_cast<const QRgb *>(behind.constScanLine(y))
                                                        : nullptr;
        for (int x = 0; x < size.width(); ++x) {
            const QRgb p = line[x];
            if (qAlpha(p) == 0)
                continue;
            float factor = opacity;
            if (maskLine) {
                const QRgb m = maskLine[x];
                // Luminance of the premultiplied colour: the mask's colour weighted by its alpha.
                factor *= painting.maskByAlpha
                              ? qAlpha(m) / 255.0f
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
            const Rgb mixed = svgBlended(blend, unpremultiplied(behindLine[x]), colour);
            for (size_t k = 0; k < 3; ++k)
                colour[k] = (1 - backdropAlpha) * colour[k] + backdropAlpha * mixed[k];
            auto channel = [&](float v) { return int(std::clamp(v, 0.0f, 1.0f) * alpha * 255 + 0.5f); };
            line[x] = qRgba(channel(colour[0]), channel(colour[1]), channel(colour[2]), int(alpha * 255 + 0.5f));
        }
    }
    BitmapRep bitmap(picture);
    bitmap.setSize(area.size);
    return bitmap;
}

}   // namespace

std::optional<Rect> svgObjectsArea(const SvgMadeObjects &objects)
{
    std::optional<Rect> area;
    for (size_t i = 0; i < objects.size(); ++i) {
        Rect painted;
        if (isClip(objects[i]->clipType()) && i + 1 < objects.size()) {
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

Image svgLayerPicture(const SvgLayer &layer, const Rect &area, const SvgLayerObjects &objects, SvgPictureBudget &budget)
{
    if (area.isEmpty())
        return Image();
    const std::optional<QByteArray> key = svgLayerDrawingKey(layer, area, objects);
    if (key)
        if (const auto made = budget.layerPictures.constFind(*key); made != budget.layerPictures.cend())
            return *made;
    // The images the layer holds at once share one bound (the filter's own images counted
    // before any is made), and a filter's work bounds the resolution too.
    const bool blended = layer.blendMode != Blend::Normal;
    const int images = (layer.filter ? layer.filter->peakImages : 1) + int(layer.masked) + int(blended);
    double allowed = std::min(budget.pixels, SvgMaximumLayerImagePixels / images);
    if (layer.filter)
        allowed = std::min(allowed, std::max(budget.filterWork, 1.0) / layer.filter->workPerPixel);
    LayerPainting painting{.size = svgPicturePixels(area.size, budget.pixelsPerPoint, allowed),
                           .area = area,
                           .content = objects.content,
                           .mask = objects.mask,
                           .filterDrawings = objects.filterDrawings,
                           .under = {},
                           .filter = layer.filter,
                           .maskRegion = layer.masked ? std::optional(layer.maskRegion.path) : std::nullopt,
                           .maskByAlpha = layer.maskByAlpha,
                           .opacity = layer.opacity,
                           .blend = layer.blendMode};
    const double pixels = double(painting.size.width()) * painting.size.height();
    budget.pixels -= pixels;
    if (layer.filter)
        budget.filterWork -= pixels * layer.filter->workPerPixel;
    if (blended) {
        painting.under = objectsUnder(objects.backdrop, area);
        budget.backdropDraws -= qint64(painting.under.size());
        if (budget.backdropDraws < 0) {
            painting.blend = Blend::Normal;
            painting.under.clear();
        }
    }
    Image made;
    std::shared_ptr<const PdfMaskedDrawing> drawing = maskedDrawing(layer, area, objects);
    std::shared_ptr<const PdfGroupDrawing> group = drawing ? nullptr : groupDrawing(layer, area, objects);
    if (drawing || group) {
        // PDF holds the layer as its own drawing: the pixels wait for an output that draws them.
        made = Image::imageDrawnOnFirstUse(area.size,
                                           [painting = std::move(painting)] { return paintedLayer(painting); });
        made.setPdfDrawing(std::move(drawing));
        made.setPdfGroup(std::move(group));
    } else {
        made = Image(paintedLayer(painting));
    }
    if (key)
        budget.layerPictures.insert(*key, made);
    return made;
}
