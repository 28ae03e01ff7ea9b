// VekObject: the undoable attribute setters.
//
// Each normalises its argument, returns when nothing changes, registers its inverse with
// the document's undo manager, stores, and announces the change (didChange).
#include "model/vek_object.h"

#include "model/gradient/gradient_fill.h"
#include "model/gradient/vek_gradient_view.h"
#include "model/services/document_services.h"
#include "model/vek_object_exclusion.h"
#include "model/vek_object_private.h"

#include <algorithm>
#include <atomic>

// Stores the index directly. Unlike the setters below, it registers no undo and announces nothing.
void VekObject::setDashPatternUpdate(int index, bool)
{
    m_dashPattern = index;
}

void VekObject::setSimpleClip(bool flag)
{
    if (flag == m_simpleClip)
        return;
    // The old value is captured before the store. The inverse goes back through this same setter,
    // so undoing also registers an inverse and announces the change.
    registerUndo([old = m_simpleClip](VekObject &o) { o.setSimpleClip(old); });
    m_simpleClip = flag;
    didChange();
}

void VekObject::setGroupWithNext(bool flag)
{
    if (flag == m_grpWithNxt)
        return;
    registerUndo([old = m_grpWithNxt](VekObject &o) { o.setGroupWithNext(old); });
    m_grpWithNxt = flag;
    didChange();
}

namespace {
// This counter is shared by every object. It goes up by one on each effective change of the
// exclusive flag, including changes made by undo. Callers can compare exclusionGeneration with a
// count they kept to tell whether any object's exclusion changed since then.
std::atomic<quint64> exclusionChanges{0};
}

quint64 VekObject::exclusionGeneration()
{
    // The acquire load pairs with the release increment in setExclusive.
    return exclusionChanges.load(std::memory_order_acquire);
}

void VekObject::setExclusive(bool flag)
{
    if (flag == m_exclusive)
        return;
    registerUndo([old = m_exclusive](VekObject &o) { o.setExclusive(old); });
    m_exclusive = flag;
    exclusionChanges.fetch_add(1, std::memory_order_release);
    didChange();
    // A batch announces its exclusive objects at its end.
    if (postsNotifications() && !m_document->collectsChanges())
        postNotification(VekObjectExclusionDidChangeNotification);
}

void VekObject::setNote(const QString &note)
{
    if (sameString(note, m_note))
        return;
    // Only a change away from an existing note is undoable. Going from a null note to text
    // registers nothing. Neither this setter nor setGroupID calls didChange.
    if (!m_note.isNull())
        registerUndo([old = m_note](VekObject &o) { o.setNote(old); });
    m_note = note;
}

void VekObject::setGroupID(const QString &groupID)
{
    if (sameString(groupID, m_groupID))
        return;
    registerUndo([old = m_groupID](VekObject &o) { o.setGroupID(old); });
    m_groupID = groupID;
}

void VekObject::setAnchorName(const QString &name)
{
    // The bare "#" (or less) is no name.
    const QString stored = name.size() < 2 ? QString() : name;
    // Names shorter than two characters are stored as null. For example, both "#" and "" become
    // QString(), so setting either on an object without a name returns here.
    if (sameString(stored, m_anchorName))
        return;
    registerUndo([old = m_anchorName](VekObject &o) { o.setAnchorName(old); });
    m_anchorName = stored;
}

// Sets both ends as given, with no clamping. It serves as the shared inverse of the three
// repeat-range setters, so one undo step restores start and end together.
void VekObject::restoreRepeatRange(int start, int end)
{
    if (start == m_repeatStart && end == m_repeatEnd)
        return;
    registerUndo([start = m_repeatStart, end = m_repeatEnd](VekObject &o) { o.restoreRepeatRange(start, end); });
    m_repeatStart = start;
    m_repeatEnd = end;
    didChange();
}

void VekObject::setRepeatStart(int page)
{
    // Pages count from 1, so 0 or a negative start becomes 1.
    page = std::max(page, 1);
    if (page == m_repeatStart)
        return;
    // The end may move with the start; undo puts both back.
    registerUndo([start = m_repeatStart, end = m_repeatEnd](VekObject &o) { o.restoreRepeatRange(start, end); });
    m_repeatStart = page;
    // An end of 0 or less is left alone. Otherwise the end cannot stay before the start: with a
    // range of 3–5, setRepeatStart(7) gives 7–7.
    if (m_repeatEnd > 0 && m_repeatEnd < page)
        m_repeatEnd = page;
    didChange();
}

void VekObject::setRepeatEnd(int page)
{
    // The end is capped at the page count only when there is a document. No lower bound is applied
    // here.
    if (m_document)
        page = std::min(page, m_document->numberOfPages());
    if (page == m_repeatEnd)
        return;
    registerUndo([start = m_repeatStart, end = m_repeatEnd](VekObject &o) { o.restoreRepeatRange(start, end); });
    m_repeatEnd = page;
    // The start follows an end that moves before it: with 5–8, setRepeatEnd(2) gives 2–2. An end
    // of 0 or less leaves the start unchanged.
    if (page > 0 && page < m_repeatStart)
        m_repeatStart = page;
    didChange();
}

void VekObject::setCapStyle(int style)
{
    if (style == m_capStyle)
        return;
    registerUndo([old = m_capStyle](VekObject &o) { o.setCapStyle(old); });
    m_capStyle = style;
    didChange();
}

void VekObject::setJoinStyle(int style)
{
    if (style == m_joinStyle)
        return;
    registerUndo([old = m_joinStyle](VekObject &o) { o.setJoinStyle(old); });
    m_joinStyle = style;
    didChange();
}

void VekObject::setFlatness(float flatness)
{
    // The negated test also catches NaN, so zero, negative or NaN flatness all become 1.0.
    if (!(flatness > 0))
        flatness = 1.0f;
    if (flatness == m_flatness)
        return;
    registerUndo([old = m_flatness](VekObject &o) { o.setFlatness(old); });
    m_flatness = flatness;
    didChange();
}

void VekObject::setFillAlpha(float alpha)
{
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha == m_fillAlpha)
        return;
    registerUndo([old = m_fillAlpha](VekObject &o) { o.setFillAlpha(old); });
    m_fillAlpha = alpha;
    didChange();
}

void VekObject::setFillRule(int rule)
{
    // Out-of-range rules snap to the nearest of the two values: 2 becomes 1 and -1 becomes 0.
    rule = std::clamp(rule, 0, 1);
    if (rule == m_fillRule)
        return;
    registerUndo([old = m_fillRule](VekObject &o) { o.setFillRule(old); });
    m_fillRule = rule;
    didChange();
}

void VekObject::setDrawsStroke(bool flag)
{
    if (flag == m_gFlags.drawsStroke)
        return;
    registerUndo([old = bool(m_gFlags.drawsStroke)](VekObject &o) { o.setDrawsStroke(old); });
    m_gFlags.drawsStroke = flag;
    didChange();
}

// Unlike the setters, this stores its three values without comparing first, so it always registers
// an inverse and announces.
void VekObject::restoreFill(bool drawsFill, const std::optional<Color> &color, float alpha)
{
    registerUndo([flag = bool(m_gFlags.drawsFill), oldColor = m_fillColor, oldAlpha = m_fillAlpha](VekObject &o) {
        o.restoreFill(flag, oldColor, oldAlpha);
    });
    m_gFlags.drawsFill = drawsFill;
    m_fillColor = color;
    m_fillAlpha = alpha;
    didChange();
}

void VekObject::setDrawsFill(bool flag)
{
    if (flag == m_gFlags.drawsFill)
        return;
    // Switching on may replace the colour and the alpha; undo brings all three back.
    registerUndo([old = bool(m_gFlags.drawsFill), color = m_fillColor, alpha = m_fillAlpha](VekObject &o) {
        o.restoreFill(old, color, alpha);
    });
    m_gFlags.drawsFill = flag;
    // Without a gradient, a missing colour becomes white, and an existing colour lends its alpha
    // to the fill. For example, a colour with alpha 0.05 is made opaque, and the fill alpha, first
    // set to 0.05, is then raised to 1.0 below. With a gradient the colour is left as is, and only
    // a fill alpha under 0.1 is raised.
    if (flag) {
        if (m_gradType == GradientType::None) {
            if (!m_fillColor) {
                m_fillColor = Color::whiteColor();
            } else {
                m_fillAlpha = m_fillColor->alphaComponent();
                if (m_fillAlpha < 0.1f)
                    m_fillColor = m_fillColor->colorWithAlphaComponent(1.0f);
            }
        }
        if (m_fillAlpha < 0.1f)
            m_fillAlpha = 1.0f;
    }
    didChange();
}

void VekObject::restoreStroke(const std::optional<Color> &color, bool drawsStroke)
{
    registerUndo(
        [old = m_strokeColor, flag = bool(m_gFlags.drawsStroke)](VekObject &o) { o.restoreStroke(old, flag); });
    m_strokeColor = color;
    m_gFlags.drawsStroke = drawsStroke;
    didChange();
}

void VekObject::setStrokeColor(const std::optional<Color> &color)
{
    if (color != m_strokeColor) {
        // Undo puts the stroke flag back with the colour: an object that stroked in the
        // default black without a colour of its own strokes again.
        registerUndo(
            [old = m_strokeColor, flag = bool(m_gFlags.drawsStroke)](VekObject &o) { o.restoreStroke(old, flag); });
        m_strokeColor = color;
        // The document is told only of a colour that shows.
        if (color && colorShows(color->alphaComponent()) && m_document)
            m_document->updateMyColorWith(*color);
        didChange();
    }
    // This runs even when the colour is unchanged, so the stroke flag always follows the colour.
    // No colour, or one whose alpha does not show, switches stroking off. That flag change
    // registers its own undo step.
    setDrawsStroke(m_strokeColor && colorShows(m_strokeColor->alphaComponent()));
}

void VekObject::setFillColor(const std::optional<Color> &color)
{
    if (color != m_fillColor) {
        // The inverse is this setter itself, so undoing re-runs the fill-flag logic below.
        registerUndo([old = m_fillColor](VekObject &o) { o.setFillColor(old); });
        m_fillColor = color;
        didChange();
    }
    // A showing colour switches fill on. Otherwise fill is switched off only without a gradient,
    // so a gradient keeps filling when the colour is cleared or transparent.
    if (m_fillColor && colorShows(m_fillColor->alphaComponent()))
        setDrawsFill(true);
    else if (m_gradType == GradientType::None)
        setDrawsFill(false);
}

void VekObject::setLineDrawIntensity(float intensity, bool update)
{
    // Out-of-range values are pulled in, so 0 becomes 0.1 and 2 becomes 1.0.
    intensity = std::clamp(intensity, 0.1f, 1.0f);
    if (intensity == m_lineDrawIntensity)
        return;
    // With update false, the clamped value is stored with no undo and no announcement.
    if (!update) {
        m_lineDrawIntensity = intensity;
        return;
    }
    registerUndo([old = m_lineDrawIntensity](VekObject &o) { o.setLineDrawIntensity(old, true); });
    m_lineDrawIntensity = intensity;
    didChange();
}

void VekObject::setLineDrawPattern(LineDrawPattern pattern, bool update)
{
    if (pattern == m_lineDrawPattern)
        return;
    if (!update) {
        m_lineDrawPattern = pattern;
        return;
    }
    registerUndo([old = m_lineDrawPattern](VekObject &o) { o.setLineDrawPattern(old, true); });
    m_lineDrawPattern = pattern;
    didChange();
}

void VekObject::setDashScale(float scale, bool update)
{
    if (scale == m_dashScale)
        return;
    if (!update) {
        m_dashScale = scale;
        return;
    }
    registerUndo([old = m_dashScale](VekObject &o) { o.setDashScale(old, true); });
    m_dashScale = scale;
    didChange();
}

void VekObject::setGradientType(GradientType type, bool update)
{
    // With update false, the type is stored even when unchanged, and no gradient view is created.
    if (!update) {
        m_gradType = type;
        return;
    }
    if (type == m_gradType)
        return;
    registerUndo([old = m_gradType](VekObject &o) { o.setGradientType(old, true); });
    m_gradType = type;
    // The first switch to a gradient builds a view with empty proportions and colours. Later
    // switches reuse it.
    if (type != GradientType::None && !m_gradView)
        m_gradView = makeGradientModel(shared_from_this(), {}, {});
    // setDrawsFill registers its own undo step, so undoing the type change and undoing the fill
    // change are separate steps.
    if (type != GradientType::None && !drawsFill())
        setDrawsFill(true);   // its change announcement serves for both
    else
        didChange();
}

void VekObject::setGradientRotate(float degrees, bool update)
{
    if (!update) {
        m_gradRotate = degrees;
        return;
    }
    // Out-of-range angles are ignored rather than clamped: 360 or -10 leaves the rotation
    // unchanged. Calls with update false skip this check.
    if (degrees < 0 || degrees > 359 || degrees == m_gradRotate)
        return;
    registerUndo([old = m_gradRotate](VekObject &o) { o.setGradientRotate(old, true); });
    m_gradRotate = degrees;
    didChange();
}

void VekObject::setGradientFlip(int flip, bool update)
{
    if (!update) {
        m_gradFlip = flip;
        return;
    }
    if (flip == m_gradFlip)
        return;
    registerUndo([old = m_gradFlip](VekObject &o) { o.setGradientFlip(old, true); });
    m_gradFlip = flip;
    didChange();
}

void VekObject::setGradientCenter(Point center, bool update)
{
    if (!update) {
        m_gradCenter = center;
        return;
    }
    // A small offset counts as none, so the centre snaps back to the middle.
    const auto normalise = [](float c) { return std::clamp(std::abs(c) < 0.1f ? 0.0f : c, -1.0f, 1.0f); };
    // For example, (0.05, 1.4) becomes (0, 1), while (-0.3, 0.2) stays as it is.
    center = {normalise(center.x), normalise(center.y)};
    if (center == m_gradCenter)
        return;
    registerUndo([old = m_gradCenter](VekObject &o) { o.setGradientCenter(old, true); });
    m_gradCenter = center;
    didChange();
}

void VekObject::setGradientColorsAndColorRects(const PropertyList &colors, const PropertyList &colorRects)
{
    // With a view, both lists go to it. The first entry decides how the rectangles are read: a
    // string beginning with "{" is read as rectangles, and anything else is read as proportions.
    // Nothing here is undoable.
    if (m_gradView) {
        // Stop edits pass rectangle strings; copies pass the stops' shares.
        if (colorRects.at(0).isString() && colorRects.at(0).stringValue().startsWith(QLatin1Char('{')))
            m_gradView->setColorRects(colorRects);
        else if (colorRects.count() > 0)
            m_gradView->setColorRectsWithProportion(colorRects);
        m_gradView->setGradColors(colors);
        return;
    }
    // Without a view, the lists are kept only when both are present. They wait there for
    // setupGradientView.
    if (colors.isAbsent() || colorRects.isAbsent())
        return;
    m_gradColors = colors;
    m_gradProportion = colorRects;
}

void VekObject::setupGradientView()
{
    // The view is built from the pending proportions and colours, which are then cleared so they
    // are not applied twice. Call this only after the pending lists have been set.
    m_gradView = makeGradientModel(shared_from_this(), m_gradProportion, m_gradColors);
    m_gradColors = PropertyList();
    m_gradProportion = PropertyList();
}

void VekObject::setGradientColors(const PropertyList &colors)
{
    // Absent lists are ignored, keeping any earlier pending value. setGradientColorRects treats
    // proportions the same way.
    if (!colors.isAbsent())
        m_gradColors = colors;
}

void VekObject::setGradientColorRects(const PropertyList &proportions)
{
    if (!proportions.isAbsent())
        m_gradProportion = proportions;
}
