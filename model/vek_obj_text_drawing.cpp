// Drawing a text box: its transform, the areas it covers and redraws, and the text laid out
// with the shared layout manager on the canvas, in print, PDF and images alike.
#include "model/services/canvas_services.h"
#include "model/services/document_services.h"
#include "model/services/shell_services.h"
#include "model/vek_obj_text.h"
#include "model/vek_obj_text_layout.h"
#include "platform/graphics/graphics_context.h"
#include "platform/image/image.h"
#include "platform/text/font_registry.h"
#include "toolkit/geometry_extensions.h"
#include "toolkit/text_extensions.h"

#include <cmath>

namespace {

// The transform applied about the centre of rect: points move into the centre's frame,
// through the transform, and back.
AffineTransform aboutCentre(const AffineTransform &transform, const Rect &rect)
{
    AffineTransform all;
    all.translateXBy(-rect.midX(), -rect.midY());
    all.appendTransform(transform);
    AffineTransform back;
    back.translateXBy(rect.midX(), rect.midY());
    all.appendTransform(back);
    return all;
}

// The smallest axis-aligned rectangle holding all four corners of r once mapped by t; for a 100 by
// 20 rectangle turned 90 degrees about its centre it comes out 20 wide and 100 high.
Rect enclosingRect(const AffineTransform &t, const Rect &r)
{
    const Point corners[] = {t.transformPoint({r.minX(), r.minY()}), t.transformPoint({r.maxX(), r.minY()}),
                             t.transformPoint({r.minX(), r.maxY()}), t.transformPoint({r.maxX(), r.maxY()})};
    // The extremes start at the first mapped corner, so the loop needs no sentinel values; meeting
    // that corner again changes nothing.
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point &p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}   // namespace

// Nothing is returned for an untransformed box, so callers skip both the concat and the
// enclosing-rectangle work; otherwise the flip comes first, paired with a shift of the box's width
// or height along each mirrored axis, then the rotation, then the skew.
std::optional<AffineTransform> VekObjText::currentTransform() const
{
    const bool flipped = m_flippedHorizontally || m_flippedVertically;
    if (m_rotation == 0 && m_skewX == 0 && m_skewY == 0 && !flipped)
        return std::nullopt;
    AffineTransform t;
    if (flipped) {
        t.scaleXBy(m_flippedHorizontally ? -1 : 1, m_flippedVertically ? -1 : 1);
        t.translateXBy(m_flippedHorizontally ? -m_bounds.width() : 0, m_flippedVertically ? -m_bounds.height() : 0);
    }
    if (m_rotation > 0)
        t.rotateByDegrees(m_rotation);
    if (m_skewX != 0 || m_skewY != 0)
        skewXBy(t, m_skewX, m_skewY);
    return t;
}

// The enclosing rectangle of the box transformed about its centre, recentred on that same centre
// so it grows evenly on every side: a 100 by 20 box at origin 0,0 turned 90 degrees gives the
// rectangle at 40,-40, 20 wide and 100 high.
Rect VekObjText::drawingBounds() const
{
    const auto transform = currentTransform();
    if (!transform)
        return VekObject::drawingBounds();
    const Rect enclosing = enclosingRect(aboutCentre(*transform, m_bounds), m_bounds);
    return Rect(m_bounds.midX() - enclosing.width() / 2, m_bounds.midY() - enclosing.height() / 2, enclosing.width(),
                enclosing.height());
}

// Without a transform the plain bounds are painted; with one, the enclosing area from
// drawingBounds.
Rect VekObjText::paintedBounds() const
{
    return currentTransform() ? drawingBounds() : m_bounds;
}

Rect VekObjText::boundsToRedraw() const
{
    // The union with the plain bounds also covers where an untransformed box was.
    Rect area = unionRect(drawingBounds(), m_bounds);
    CanvasServices *view = vekView();
    // A repeating box outside the visible rect is moved down one page height at a time until it
    // meets that rect or the pages run out.
    if (view && repeats() && m_document && !intersectsRect(area, view->visibleRect())) {
        const float step = m_document->drawAreaSizePerPage().height;
        for (int i = 1; i < m_document->numberOfPages() && !intersectsRect(area, view->visibleRect()); ++i)
            area.origin.y += step;
    }
    // Room for any rotation of the box.
    const float w = area.width();
    // w divided by cos 45 degrees, less w, is about 0.414 of the width: for w = 100 the floor
    // gives 41, so the area grows by 41 on each side.
    const float d = std::floor(w / std::cos(float(M_PI) / 4) - w);
    return insetRect(area, -d, -d);
}

void VekObjText::drawInViewIsSelected(CanvasServices *view, bool selected)
{
    GraphicsContext *context = GraphicsContext::current();
    // The box counts as edited both while it is being edited and while it is being created.
    const bool edited = view && (view->editingObject().get() == this || view->creatingObject().get() == this);
    if (edited && context) {
        // The editor draws the text; the box shows its fill and a frame around the editor.
        const Rect frame = m_editingBounds.isEmpty() ? m_bounds : m_editingBounds;
        const BezierPath path = BezierPath::bezierPathWithRect(frame);
        fillup(&path);
        GraphicsStateSaver saver(*context);
        context->setStrokeColor(systemKnobColor());
        context->strokePath(BezierPath::bezierPathWithRect(insetRect(frame, -1, -1)));
    } else {
        drawInViewInRect(view, m_bounds);
    }
    // Frame and selection markers are drawn in both cases, after the content.
    drawFrameAndSelectionMarkers(*this, view, selected);
}

void VekObjText::drawInViewInRect(CanvasServices *view, const Rect &rect)
{
    GraphicsContext *context = GraphicsContext::current();
    if (!context || m_contents.length() == 0)
        return;
    // While editing or creating, the editor draws the text, so nothing is drawn here.
    if (view && (view->editingObject().get() == this || view->creatingObject().get() == this))
        return;
    const auto transform = currentTransform();
    if (drawsFill()) {
        const Rect drawn = drawingBounds();
        BezierPath area = BezierPath::bezierPathWithRect(m_bounds);
        if (transform) {
            // The transformed outline is moved so its bounds start at the origin of drawingBounds.
            area = aboutCentre(*transform, m_bounds).transformBezierPath(area);
            const Rect at = area.bounds();
            AffineTransform move;
            move.translateXBy(drawn.minX() - at.minX(), drawn.minY() - at.minY());
            area = move.transformBezierPath(area);
        }
        // The fill is always the upright bounding rectangle of that outline, never the rotated
        // shape itself.
        area = BezierPath::bezierPathWithRect(area.bounds());
        fillup(&area);
    }
    // A CMYK document draws a converted copy; the stored contents keep their colours.
    const AttributedString text = documentUsesCMYK() ? attributedStringUsingCMYK(m_contents.text()) : m_contents.text();
    Rect target = rect;
    if (!view) {
        // Printing and PDF output: never below the box.
        const Rect within = intersectionRect(rect, m_bounds);
        // For example, a 300-high rect of which only 200 lies within the box gives a 200-high
        // target starting at the top of that overlap.
        if (within.height() < rect.height())
            target = Rect(rect.minX(), within.minY(), rect.width(), within.height());
    }
    TextBoxLayout layout(*this, text, target.size);
    const TextRange glyphs = layout.layoutManager().glyphRangeForTextContainer(&layout.container());
    // When no glyph fits, the method returns before saving the graphics state or setting any
    // drawing option.
    if (glyphs.isEmpty())
        return;
    GraphicsStateSaver saver(*context);
    if (m_document) {
        context->setShouldSmoothFonts(m_document->smoothFonts());
        context->setShouldAntialias(m_document->antialiasDraw());
    }
    // The transform is taken about the target's centre, matching the rotation used for the fill.
    if (transform)
        context->concat(aboutCentre(*transform, target));
    layout.layoutManager().drawGlyphsForGlyphRange(glyphs, target.origin);
}

// Placed text uses the box's untransformed origin and size, so no rotation, flip or skew is
// applied.
std::vector<PlacedText> VekObjText::placedText()
{
    if (m_contents.length() == 0)
        return {};
    TextBoxLayout layout(*this, m_contents.text(), m_bounds.size);
    LayoutManager &manager = layout.layoutManager();
    return manager.placedText(manager.glyphRangeForTextContainer(&layout.container()), m_bounds.origin);
}

std::optional<Image> VekObjText::currentTextImage() const
{
    if (m_contents.length() == 0)
        return std::nullopt;
    // A private layout in a plain container: the preview shows the text without clip
    // shape, exclusions or page boundaries.
    const Rect drawn = drawingBounds();
    // The layout manager and container are locals, so the preview never touches the shared layout
    // used for drawing.
    LayoutManager layout;
    TextContainer container(drawn.size);
    layout.addTextContainer(&container);
    layout.setHyphenationFactor(m_hyphenFactor);
    layout.setAttributedString(m_contents.text());
    const TextRange glyphs = layout.glyphRangeForTextContainer(&container);
    if (glyphs.isEmpty())
        return std::nullopt;
    // The first line is moved down by the largest leading of the runs it begins.
    const AttributedString &text = layout.text();
    // The lookup that follows only needs where the first line fragment ends.
    const TextRange firstLine = layout.lineFragments().front().characters;
    float leading = 0;
    // Runs are walked in order and the walk stops at the first run beginning at or after the end
    // of the first line, so only runs the first line begins are measured.
    for (const TextRun &run : text.runs()) {
        if (run.range.location >= firstLine.end())
            break;
        if (run.attributes.font)
            leading = std::max(leading, fontMetrics(*run.attributes.font).leading);
    }
    const float padding = container.lineFragmentPadding();
    // The image is widened by the container's padding, so text starting at the padded x is not cut
    // on the right.
    return Image::imageByDrawing({drawn.width() + padding, drawn.height()}, [&](QPainter &painter) {
        GraphicsContext context(&painter, GraphicsContext::Output::Bitmap);
        GraphicsContext::Scope scope(context);
        context.setImageInterpolation(ImageInterpolation::High);
        layout.drawGlyphsForGlyphRange(glyphs, {0, leading});
    });
}
