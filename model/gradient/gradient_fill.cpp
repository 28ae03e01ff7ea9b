// Making an object's gradient model and drawing its gradient fill.
#include "model/gradient/gradient_fill.h"

#include "model/gradient/vek_gradient_view.h"
#include "model/services/shell_services.h"
#include "platform/graphics/graphics_context.h"

#include <algorithm>

std::shared_ptr<VekGradientView> makeGradientModel(const std::shared_ptr<VekObject> &object,
                                                   const PropertyList &proportions, const PropertyList &colors)
{
    auto model = std::make_shared<VekGradientView>(gGradViewSize);
    model->setVekObject(object);
    if (proportions.count() > 0)
        model->setColorRectsWithProportion(proportions);
    if (!colors.isAbsent())
        model->setGradColors(colors);
    return model;
}

void drawGradientFill(const VekGradientView &model, const BezierPath &path, GradientType type, int flip, float rotate,
                      Point center, bool cmyk, float fillAlpha)
{
    GraphicsContext *context = GraphicsContext::current();
    const Rect bounds = path.bounds();
    if (!context)
        return;
    GraphicsStateSaver saver(*context);
    context->addClip(path);
    // Vector output keeps the kinds the platform gradient draws as gradients.
    if (context->hasFeature(OutputFeature::KeepsVectors)) {
        GraphicsStateSaver opacity(*context);
        context->painter()->setOpacity(context->painter()->opacity() * fillAlpha);
        AffineTransform toBounds;
        toBounds.translateXBy(bounds.origin.x, bounds.origin.y);
        context->concat(toBounds);
        if (model.paintGradient(type, bounds.size, flip, rotate, center, cmyk))
            return;
    }
    // The other kinds are images: a pixel a point on screen and in bitmaps (what the canvas
    // shows), 150 dpi in vector output, as shadows get there; within the longest side allowed.
    const float pixelsPerPoint = context->hasFeature(OutputFeature::KeepsVectors) ? float(VectorOutputPixelsPerPoint)
                                                                                  : 1.0f;
    Size pixels(bounds.size.width * pixelsPerPoint, bounds.size.height * pixelsPerPoint);
    if (const float longest = std::max(pixels.width, pixels.height); longest > maximumGradientImageSide) {
        // A side shrunk below a pixel keeps one, as the renderers draw nothing smaller.
        const float shrink = maximumGradientImageSide / longest;
        pixels = Size(std::max(1.0f, pixels.width * shrink), std::max(1.0f, pixels.height * shrink));
    }
    const QImage image = model.gradient(type, pixels, flip, rotate, center, cmyk);
    if (image.isNull())
        return;
    const Size drawn(image.width() * bounds.size.width / pixels.width,
                     image.height() * bounds.size.height / pixels.height);
    context->drawImage(image, Rect(bounds.origin, drawn), Rect(0, 0, float(image.width()), float(image.height())),
                       CompositingOperation::SourceOver, fillAlpha);
}
