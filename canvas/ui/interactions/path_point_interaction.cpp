#include "canvas/ui/interactions/path_point_interaction.h"

#include "canvas/ui/interactions/interaction_canvas.h"
#include "document/vek_document.h"
#include "model/vek_object.h"
#include "platform/foundation/localized_strings.h"
#include "toolkit/geometry_extensions.h"

PathPointInteraction::PathPointInteraction(InteractionCanvas &canvas, std::shared_ptr<VekObject> object, int element,
                                           int point)
    : m_canvas(canvas), m_object(std::move(object)), m_element(element), m_point(point)
{
}

bool PathPointInteraction::press(const MouseEvent &event)
{
    if (m_point < 0 || m_element < 0 || !m_object || event.type != EventType::LeftMouseDown)
        return false;
    m_last = m_canvas.convertPointFromWindow(event.locationInWindow);
    m_object->startBoundsManipulation();
    return true;
}

bool PathPointInteraction::drag(const MouseEvent &event)
{
    const Point c = m_canvas.convertPointFromWindow(event.locationInWindow);
    m_canvas.autoscroll(event);
    m_object->dragPathPoint(m_point, m_element, c);
    // The lines to the neighbouring points swept the area between the two positions.
    const Rect swept = VekRectFromPoints(m_last, c);
    if (swept.width() > 0 && swept.height() > 0)
        m_canvas.setNeedsDisplayInRect(insetRect(swept, -4, -4));
    m_canvas.invalidateObject(*m_object);
    m_last = c;
    return true;
}

void PathPointInteraction::release(const MouseEvent &)
{
    m_object->stopBoundsManipulation();
    m_canvas.selectedBoundsChanged();
    if (m_canvas.rulersVisible())
        m_canvas.updateRulers();
    m_canvas.document().undoManager()->setActionName(localizedString(QStringLiteral("Reshape")));
}

void PathPointInteraction::cancel()
{
    // The path's changes are recorded step by step; ending the manipulation records the
    // bounds too, and the canvas takes them all back.
    m_object->stopBoundsManipulation();
    m_canvas.selectedBoundsChanged();
    m_canvas.display();
}
