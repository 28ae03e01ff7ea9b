/*
 * Stretches a rubber band from the press point. Each drag rebuilds the band and the list of
 * objects it meets, and marks the old and new areas for redraw. The release selects those objects,
 * or deselects them when option was held at the press. A band that met nothing can instead place
 * the chosen object set in it.
 */
#include "canvas/ui/interactions/rubber_band_interaction.h"

#include "canvas/path_object_commands.h"
#include "canvas/ui/control_gesture.h"
#include "canvas/ui/interactions/interaction_canvas.h"
#include "document/vek_document.h"
#include "model/object_registry.h"
#include "model/services/shell_services.h"
#include "model/vek_object.h"
#include "platform/foundation/localized_strings.h"
#include "toolkit/geometry_extensions.h"

#include <algorithm>

bool RubberBandInteraction::press(const MouseEvent &event)
{
    // Only the press decides: releasing option during the drag keeps the band deselecting.
    m_deselecting = event.modifierFlags & AlternateKeyMask;
    m_start = m_canvas.convertPointFromWindow(event.locationInWindow);
    m_lastFlags = event.modifierFlags;
    return true;
}

bool RubberBandInteraction::drag(const MouseEvent &event)
{
    stretchTo(event);
    return true;
}

void RubberBandInteraction::release(const MouseEvent &event)
{
    stretchTo(event);
    // The list holds weak pointers; an object gone since the last stretch fails to lock and is
    // skipped.
    for (const auto &weak : m_objects)
        if (auto object = weak.lock())
            m_deselecting ? m_canvas.deselectObject(object) : m_canvas.selectObject(object);
    // The object set is placed only when the band is non-empty and meets nothing, the last event
    // carried no control gesture, nothing is selected, the shape option is showing and an object
    // set is chosen.
    if (m_objects.empty() && m_band != Rect() && !hasControlGesture(m_lastFlags) && m_canvas.selectedObjects().empty()
        && shellServices().visibleToolOption() == VekTool::Shape && !shellServices().selectedObjectSetObjects().empty())
        placeObjectSetInBand();
    invalidateBand();
    m_band = Rect();
    m_objects.clear();
}

void RubberBandInteraction::cancel()
{
    invalidateBand();
    m_band = Rect();
    m_objects.clear();
}

bool RubberBandInteraction::showsSelected(const VekObject &object, bool selected) const
{
    // An object in the band is drawn as the release will leave it. While deselecting, a selected
    // object reports false. Otherwise an unselected one reports true. Every other case keeps its
    // real state.
    if (m_band != Rect() && selected == m_deselecting
        && std::any_of(m_objects.begin(), m_objects.end(),
                       [&object](const auto &weak) { return weak.lock().get() == &object; }))
        return !selected;
    return selected;
}

void RubberBandInteraction::stretchTo(const MouseEvent &event)
{
    m_lastFlags = event.modifierFlags;
    const Point c = m_canvas.convertPointFromWindow(event.locationInWindow);
    m_canvas.autoscroll(event);
    // A mouse back on the start point gives an empty band, which meets nothing.
    const Rect band = c == m_start ? Rect() : VekRectFromPoints(m_start, c);
    if (band == m_band)
        return;
    // The old band and its objects are marked before they are replaced, and the new ones after, so
    // both get redrawn.
    invalidateBand();
    m_band = band;
    m_objects.clear();
    if (band != Rect())
        for (const auto &object : m_canvas.objectsIntersectingRect(band))
            m_objects.push_back(object);
    invalidateBand();
}

void RubberBandInteraction::invalidateBand()
{
    if (m_band != Rect())
        m_canvas.setNeedsDisplayInRect(insetRect(m_band, -1, -1));
    for (const auto &weak : m_objects)
        if (auto object = weak.lock())
            m_canvas.invalidateObject(*object);
}

void RubberBandInteraction::placeObjectSetInBand()
{
    shellServices().selectObjectTool();
    const std::shared_ptr<VekObject> shape = ::createObjectOfClass(QStringLiteral("VekObjObj"));
    VekDocument &document = m_canvas.document();
    // Index 0 puts the new object in front of all the others.
    document.insertObject(shape, 0, true);
    shape->setBoundsSimplyAs(m_band);
    CanvasCommandContext context = m_canvas.commandContext();
    createObjPathFromObjObj(context, shape);
    document.undoManager()->setActionName(localizedString(QStringLiteral("Create Object")));
}
