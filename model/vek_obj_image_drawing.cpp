// The image object's caches, drawing extents and drawing.
#include "model/vek_obj_image.h"

#include "model/services/canvas_services.h"
#include "model/services/document_services.h"
#include "platform/graphics/compositing.h"
#include "platform/graphics/graphics_context.h"
#include "toolkit/color_shows.h"
#include "toolkit/geometry_extensions.h"
#include "toolkit/image_functions.h"

#include <cmath>
#include <numbers>

namespace {

// A function-local static, so one renderer is shared by every image object and is built on first
// use; it stays empty, and tests false, until setAreaBelowRenderer stores one.
VekObjImage::AreaBelowRenderer &areaBelowRenderer()
{
    static VekObjImage::AreaBelowRenderer renderer;
    return renderer;
}

// The operation that puts the image onto a captured background off-screen, for PDF output;
// none when the image does not show.
std::optional<CompositingOperation> offscreenOperationFor(CompositingOperation op)
{
    // SourceIn becomes SourceOver, so the composed picture is the captured background with the
    // image plainly over it; DestinationIn and DestinationOut swap, and DestinationAtop also
    // becomes DestinationOut. Any operation not listed yields none, and the composed picture is
    // then the background alone.
    switch (op) {
    case CompositingOperation::SourceIn: return CompositingOperation::SourceOver;
    case CompositingOperation::DestinationIn:
    case CompositingOperation::DestinationAtop: return CompositingOperation::DestinationOut;
    case CompositingOperation::DestinationOut: return CompositingOperation::DestinationIn;
    default: return std::nullopt;
    }
}

// The platform's control colour, shown behind special operations on a transparent canvas.
Color controlColor()
{
    return Color::colorWithCalibratedWhite(0.93f);
}

}   // namespace

void VekObjImage::setAreaBelowRenderer(AreaBelowRenderer renderer)
{
    // Replaces any earlier renderer; storing an empty function turns the off-screen path off
    // again, because drawImageWithOperation tests the renderer before calling it.
    areaBelowRenderer() = std::move(renderer);
}

const Image &VekObjImage::transformedImage() const
{
    // coloredImage and drawingBounds call this while they already hold m_drawingCacheMutex, so the
    // mutex must let the same thread lock it again.
    std::lock_guard lock(m_drawingCacheMutex);
    // A cached image is returned as it is; without an image, or with bounds of 1 or less on a
    // side, the still-invalid cache is returned and nothing is built.
    if (m_cachedImage.isValid() || !m_image.isValid() || !hasDrawableBounds())
        return m_cachedImage;
    const float w = m_bounds.width();
    const float h = m_bounds.height();
    const Image source = m_image;
    const bool flipH = m_flippedHorizontally;
    const bool flipV = m_flippedVertically;
    Image drawn = Image::imageByDrawing(Size{w, h}, [&](QPainter &painter) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (flipH || flipV) {
            // For a horizontal flip with w = 100, scaling then translating maps x to 100 - x, so x
            // = 0 lands at 100 and the mirrored picture stays within 0..w.
            painter.scale(flipH ? -1 : 1, flipV ? -1 : 1);
            painter.translate(flipH ? -w : 0, flipV ? -h : 0);
        }
        if (const ImageRep *rep = source.bestRepresentation())
            rep->drawInRect(painter, QRectF(0, 0, w, h));
    });
    // The rotation is cut to whole degrees, so 45.7 turns by 45. The result can be larger than the
    // bounds, and drawingBounds centres that larger size.
    if (isTransformed())
        drawn = rotateSkewXSkewY(drawn, int(m_rotation), m_skewX, m_skewY);
    m_cachedImage = std::move(drawn);
    // The CMYK version was made from the earlier picture, so it is dropped.
    m_cmykImage = Image();
    return m_cachedImage;
}

const Image &VekObjImage::coloredImage() const
{
    std::lock_guard lock(m_drawingCacheMutex);
    if (m_coloredImage.isValid() || !m_overcolor)
        return m_coloredImage;
    const Image &transformed = transformedImage();
    // When no transformed image can be made, for example because the bounds are too small, the
    // tint is applied to the untransformed image.
    const Image &base = transformed.isValid() ? transformed : m_image;
    if (!base.isValid())
        return m_coloredImage;
    m_coloredImage = colorWith(base, *m_overcolor, 0);
    // The CMYK version was made before this tint, so it is dropped.
    m_cmykImage = Image();
    return m_coloredImage;
}

Rect VekObjImage::drawingBounds() const
{
    if (!hasDrawableBounds())
        return Rect();
    // An image neither turned nor skewed covers its bounds, flipped or not: drawing its
    // transformed picture (at one pixel a point) only to learn that would cost every
    // page-sized image of few pixels megabytes.
    if (!isTransformed())
        return m_bounds;
    std::lock_guard lock(m_drawingCacheMutex);
    const Image &transformed = transformedImage();
    if (!transformed.isValid())
        return m_bounds;
    // For example, with bounds (0, 0, 100, 50) and a transformed image of 50 x 100, the result is
    // (25, -25, 50, 100), centred on (50, 25).
    const Size s = transformed.size();
    return Rect(m_bounds.midX() - s.width / 2, m_bounds.midY() - s.height / 2, s.width, s.height);
}

Rect VekObjImage::boundsOnPage(int page, const Rect &pageRect) const
{
    const Rect drawn = drawingBounds();
    // This is the same limit as hasDrawableBounds, so an object that draws nothing also has no
    // page bounds.
    if (drawn.width() <= 1.0f || drawn.height() <= 1.0f)
        return Rect();
    // Page 1 is not moved; page 3 with a page height of 800 moves down by 1600.
    return offsetRect(drawn, 0, float(page - 1) * pageRect.height());
}

Rect VekObjImage::boundsToRedraw() const
{
    // The union covers both the old bounds and a turned image that reaches past them.
    Rect u = unionRect(drawingBounds(), m_bounds);
    float s = 0;
    if (!m_noShadow && m_document && m_document->shadowState())
        s = std::fabs(u.width() / std::cos(std::numbers::pi_v<float> / 4) - u.width());
    if (repeats() && m_document) {
        if (const CanvasServices *view = m_document->vekView()) {
            const Rect visible = view->visibleRect();
            const float pageHeight = m_document->drawAreaSizePerPage().height;
            // A repeated object is moved one page at a time, at most numberOfPages − 1 times,
            // until its area meets the visible rect. If no copy is visible, the area ends on the
            // last page.
            for (int i = 1; i < m_document->numberOfPages() && !intersectsRect(u, visible); ++i)
                u = offsetRect(u, 0, pageHeight);
        }
    }
    const float grow = std::trunc(s);
    // A negative inset grows every side by the margin.
    return insetRect(u, -grow, -grow);
}

void VekObjImage::drawInViewIsSelected(CanvasServices *view, bool selected)
{
    const Rect drawn = drawingBounds();
    if (drawn == Rect())
        return;
    drawInRect(drawn, selected);
    drawFrameAndSelectionMarkers(*this, view, selected);
}

void VekObjImage::drawOnPage(CanvasServices *view, bool selected, int page, const Rect &pageRect)
{
    if (!shouldDrawOnPage(page, pageRect))
        return;
    const float down = float(page - 1) * pageRect.height();
    // Page 1 draws as usual, with frame and markers. Later pages draw only the moved image, plus
    // selection markers at the page bounds when selected and the context shows selection.
    if (down == 0) {
        drawInViewIsSelected(view, selected);
        return;
    }
    drawInViewInRect(view, offsetRect(m_bounds, 0, down));
    if (view && selected && GraphicsContext::currentShowsSelection())
        drawSelectionMarkersFor(boundsOnPage(page, pageRect), view);
}

void VekObjImage::drawInViewInRect(CanvasServices *, const Rect &rect)
{
    // The image takes the move from the bounds to the rectangle.
    const Rect drawn = drawingBounds();
    if (drawn == Rect())
        return;
    // The drawing bounds move by the same offset as the bounds-to-rect offset, so a turned image
    // stays centred. Bounds at (10, 10) and rect at (10, 810) move the image down by 800.
    drawInRect(offsetRect(drawn, rect.origin.x - m_bounds.origin.x, rect.origin.y - m_bounds.origin.y), false);
}

void VekObjImage::drawInRect(const Rect &r, bool)
{
    GraphicsContext *context = GraphicsContext::current();
    if (!context)
        return;
    GraphicsStateSaver saver(*context);
    const BezierPath frame = BezierPath::bezierPathWithRect(r);
    // The object's fill goes first, so the image lies over it.
    fillup(&frame);
    context->setImageInterpolation(ImageInterpolation::High);

    // The vector path draws only the original and the outline; no cache is built or used.
    if (drawsAsTransformedOriginal(r)) {
        drawOutline(r);
        return;
    }
    Image chosen;
    {
        // The lock spans the cache lookups and the write to m_cmykImage.
        std::lock_guard lock(m_drawingCacheMutex);
        chosen = coloredImage();
        if (!chosen.isValid())
            chosen = (m_flippedHorizontally || m_flippedVertically || isTransformed()) ? transformedImage() : m_image;
        if (chosen.isValid() && documentUsesCMYK()) {
            // A CMYK document draws the CMYK version of whichever image is shown.
            if (!m_cmykImage.isValid())
                m_cmykImage = imageInCMYKColorSpace(chosen, false);
            // If the conversion fails, the uncoverted choice is drawn.
            if (m_cmykImage.isValid())
                chosen = m_cmykImage;
        }
    }
    if (chosen.isValid())
        drawImageWithOperation(chosen, r);
    else if (hasUnreadableImage())
        drawPlaceholder(r);
    drawOutline(r);
}

void VekObjImage::drawOutline(const Rect &r)
{
    if (!drawsStroke())
        return;
    GraphicsContext &context = *GraphicsContext::current();
    // The frame lies 2 points outside r on each side: r (0, 0, 100, 50) gives (-2, -2, 104, 54).
    BezierPath outline = BezierPath::bezierPathWithRect(insetRect(r, -2.0f, -2.0f));
    outline.setLineWidth(1.0f);
    context.setStrokeColor(strokeColor());
    context.strokePath(outline);
}

bool VekObjImage::drawsAsTransformedOriginal(const Rect &r)
{
    GraphicsContext &context = *GraphicsContext::current();
    const bool turned = m_flippedHorizontally || m_flippedVertically || isTransformed();
    if (!context.hasFeature(OutputFeature::KeepsVectors) || !turned || m_overcolor || documentUsesCMYK()
        || !m_image.isValid() || compositingOperationFromNumber(int(m_compositeOp)) != CompositingOperation::SourceOver)
        return false;
    // The original under the transform that made the turned copy (transformedImage): flipped
    // within the bounds' size, turned and sheared about its centre, centred on the drawn rect.
    const float w = m_bounds.width(), h = m_bounds.height();
    AffineTransform t;
    // Read from the bottom up, each point is flipped within w × h, moved so the image centre is at
    // the origin, skewed and turned by the negated skews and whole degrees, then moved to r's
    // centre. With a horizontal flip and w = 100, x = 0 ends 50 right of the centre.
    t.translateXBy(r.midX(), r.midY());
    if (isTransformed()) {
        if (int(m_rotation) > 0)
            t.rotateByDegrees(-int(m_rotation));
        if (m_skewX != 0 || m_skewY != 0)
            skewXBy(t, -m_skewX, -m_skewY);
    }
    t.translateXBy(-w / 2, -h / 2);
    t.translateXBy(m_flippedHorizontally ? w : 0, m_flippedVertically ? h : 0);
    t.scaleXBy(m_flippedHorizontally ? -1 : 1, m_flippedVertically ? -1 : 1);
    GraphicsStateSaver saver(context);
    context.concat(t);
    m_image.drawInRect(context, Rect(0, 0, w, h), {}, CompositingOperation::SourceOver, m_fillAlpha);
    return true;
}

void VekObjImage::drawImageWithOperation(const Image &image, const Rect &r)
{
    GraphicsContext &context = *GraphicsContext::current();
    const CompositingOperation op = compositingOperationFromNumber(int(m_compositeOp));
    // The off-screen path applies only to an object in a view whose context draws source-over
    // alone.
    const bool sourceOverOnly = vekView() && context.hasFeature(OutputFeature::SourceOverOnly);
    // The context is reset to source-over; each draw below passes its operation itself.
    context.setCompositingOperation(CompositingOperation::SourceOver);

    if (!sourceOverOnly || op == CompositingOperation::SourceOver) {
        image.drawInRect(context, r, {}, op, m_fillAlpha);
        if (op != CompositingOperation::SourceOver)
            drawBackgroundBehind(r);
        return;
    }

    // The other operations are worked out off-screen against the content below, rendered
    // at output resolution by the document.
    const Image below = areaBelowRenderer() ? areaBelowRenderer()(*this, r) : Image();
    // With no renderer, or no image from it, the image is drawn directly, as on other outputs.
    if (!below.isValid()) {
        image.drawInRect(context, r, {}, op, m_fillAlpha);
        drawBackgroundBehind(r);
        return;
    }
    if (op == CompositingOperation::DestinationOver)
        return;   // the image would lie entirely behind what is already there
    const std::optional<CompositingOperation> offscreen = offscreenOperationFor(op);
    const float fraction = m_fillAlpha;
    // The composed picture has r's size: the background below, then the image with the mapped
    // operation at fill alpha. It is drawn opaque, source-over, onto r.
    const Image composed = Image::imageByDrawing(r.size, [&](QPainter &painter) {
        const QRectF all(0, 0, r.width(), r.height());
        below.drawInRect(painter, all);
        if (offscreen)
            image.drawInRect(painter, all, {}, toQtCompositionMode(*offscreen), fraction);
    });
    composed.drawInRect(context, r, {}, CompositingOperation::SourceOver, 1.0f);
}

void VekObjImage::drawPlaceholder(const Rect &r)
{
    // A grey frame crossed from corner to corner: an image is there but cannot be shown.
    GraphicsContext &context = *GraphicsContext::current();
    // A rectangle path with both diagonals added as separate subpaths.
    BezierPath cross = BezierPath::bezierPathWithRect(r);
    cross.moveToPoint(r.origin);
    cross.lineToPoint({r.maxX(), r.maxY()});
    cross.moveToPoint({r.origin.x, r.maxY()});
    cross.lineToPoint({r.maxX(), r.origin.y});
    cross.setLineWidth(1.0f);
    context.setStrokeColor(Color::grayColor());
    context.strokePath(cross);
}

void VekObjImage::drawBackgroundBehind(const Rect &r)
{
    GraphicsContext &context = *GraphicsContext::current();
    const CanvasServices *view = vekView();
    Color color = view ? view->backgroundColor() : Color::clearColor();
    const bool transparent = !colorShows(color.alphaComponent());
    // A transparent background is replaced by the control colour when there is no view or
    // selection is shown; if the colour is still invisible, nothing is filled.
    if (transparent && (!view || context.showsSelection()))
        color = controlColor();
    if (!colorShows(color.alphaComponent()))
        return;
    context.setFillColor(color);
    // DestinationAtop keeps what is already in r on top and fills only the uncovered parts of r
    // with the colour.
    context.fillRectUsingOperation(r, CompositingOperation::DestinationAtop);
}
