/*
 * Turns each press into one step of the contour capture that the canvas keeps across clicks, and
 * redraws the area that step returns. Every branch returns false, so a press never leads on to a
 * drag or a release.
 */
#include "canvas/ui/interactions/contour_interaction.h"

#include "canvas/ui/interactions/interaction_canvas.h"
#include "model/services/shell_services.h"

bool ContourInteraction::press(const MouseEvent &event)
{
    const Point p = m_canvas.convertPointFromWindow(event.locationInWindow);
    if (!m_capture.isCapturing()) {
        m_canvas.setNeedsDisplayInRect(m_capture.startContourAt(p));
    } else if (event.clickCount > 1) {
        shellServices().selectArrowTool();
    } else if (event.modifierFlags & AlternateKeyMask) {
        CanvasCommandContext context = m_canvas.commandContext();
        if (const auto path = m_capture.finish(context, m_askToClose))
            m_canvas.invalidateObject(*path);
        m_canvas.setNeedsDisplayInRect(m_capture.startContourAt(p));
    } else {
        m_canvas.setNeedsDisplayInRect(m_capture.continueContourAt(p));
    }
    return false;
}
