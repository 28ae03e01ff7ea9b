// VekObject: the fill, and the areas an object covers and redraws.
#include "model/vek_object.h"

#include "model/gradient/gradient_fill.h"
#include "model/services/canvas_services.h"
#include "model/services/document_services.h"
#include "model/vek_object_private.h"
#include "platform/graphics/graphics_context.h"

#include <algorithm>

void VekObject::fillup(const BezierPath *path)
{
    GraphicsContext *context = GraphicsContext::current();
    if (!context)
        return;
    if (path && documentUsesCMYK()) {
        // An invisible CMYK fill puts the page's drawing into the CMYK colour space without
        // marking it.
        GraphicsStateSaver saver(*context);
        context->setFillColor(Color::colorWithDeviceCyan(0, 0, 0, 0, 0));
        context->fillRect(path->bounds());
    }
    if (!path || !drawsFill())
        return;
    const BezierPath filled = pathForFill(*path);
    if (m_gradType != GradientType::None) {
        std::shared_ptr<VekGradientView> model;
        {
            // An object read from a dictionary makes its gradient model at its first fill.
            std::lock_guard lock(m_drawingCacheMutex);
            if (!m_gradView && !m_gradProportion.isAbsent() && !m_gradColors.isAbsent())
                setupGradientView();
            model = m_gradView;
        }
        if (model)
            drawGradientFill(*model, filled, m_gradType, m_gradFlip, -m_gradRotate, m_gradCenter, documentUsesCMYK(),
                             m_fillAlpha);
        return;
    }
    const Color color = fillColor();
    // A plain fill shows the colour's own alpha; fillAlpha is the opacity of gradients.
    if (!colorShows(color.alphaComponent()))
        return;
    context->setFillColor(color);
    context->fillPath(filled);
}

bool VekObject::fillsWithPlainColour() const
{
    return drawsFill() && m_gradType == GradientType::None && !documentUsesCMYK()
           && colorShows(fillColor().alphaComponent());
}

BezierPath VekObject::pathForFill(const BezierPath &path) const
{
    BezierPath filled = path;
    filled.setWindingRule(m_fillRule == 1 ? EvenOddWindingRule : NonZeroWindingRule);
    return filled;
}

Rect VekObject::drawingBounds() const
{
    const float grow = drawsStroke() ? std::max(lineWidth() / 2 + 1, 2.0f) + 1 : 3.0f;
    return insetRect(m_bounds, -grow, -grow);
}

Rect VekObject::boundsToRedraw() const
{
    Rect r = drawingBounds();
    const float lw = lineWidth();
    CanvasServices *view = vekView();
    // A repeating object is seen on the visible page: redraw it there.
    if (view && repeats() && !intersectsRect(r, view->visibleRect())) {
        const Rect visible = view->visibleRect();
        const float pageHeight = m_document->drawAreaSizePerPage().height;
        const int pages = m_document->numberOfPages();
        for (int i = 1; i < pages && pageHeight > 0 && !intersectsRect(r, visible); ++i)
            r = offsetRect(r, 0, pageHeight);
    }
    r = withShadowOf(r);
    const float grow = 2 * lw + 3;
    return insetRect(r, -grow, -grow);
}

Rect VekObject::paintedBounds() const
{
    return unionRect(drawingBounds(), boundsToRedraw());
}

Rect VekObject::withShadowOf(const Rect &r) const
{
    // The shadow falls wherever its offset points (the offset is y-up like the graphics
    // context's, so it moves down the flipped canvas when negative) and spreads by the blur.
    const std::optional<CastShadow> shadow = castShadow(m_document);
    if (!shadow)
        return r;
    // The blur radius is two standard deviations; the Gaussian reaches three.
    const float spread = 1.5f * std::max(shadow->blur, 0.0f);
    return unionRect(r, insetRect(offsetRect(r, shadow->offset.width, -shadow->offset.height), -spread, -spread));
}

void VekObject::setLineWidth(float width)
{
    if (!(width > 0))
        width = 0;   // negative (or unreadable) widths draw the thinnest line
    if (width == m_lineWidth)
        return;
    if (m_document)
        m_document->vekViewNeedsDisplayInRect(boundsToRedraw());
    registerUndo([old = m_lineWidth](VekObject &o) { o.setLineWidth(old); });
    m_lineWidth = width;
    didChange();
}
