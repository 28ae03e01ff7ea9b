// The contour tool: a click starts a contour, each further click adds a point to it; a
// double-click hands over to the arrow tool, and a click with the option key ends the
// contour as a path and starts the next one there.
#pragma once

#include "canvas/contour_capture.h"
#include "canvas/ui/interactions/canvas_interaction.h"

class InteractionCanvas;

class ContourInteraction : public CanvasInteraction {
public:
    // The capture lives in the canvas: a contour lasts over many clicks.
    ContourInteraction(InteractionCanvas &canvas, ContourCapture &capture, ContourCloseQuestion askToClose)
        : m_canvas(canvas), m_capture(capture), m_askToClose(std::move(askToClose))
    {
    }

    bool press(const MouseEvent &event) override;

private:
    InteractionCanvas &m_canvas;
    ContourCapture &m_capture;
    const ContourCloseQuestion m_askToClose;
};
