/*
 * Runs the grab-area mode on the canvas. `begin` drops any earlier mode, starts the area, takes
 * the keyboard and refreshes the cursor. Moves and drags go to the `GrabArea` and repaint the
 * viewport. `trackMouseDown` runs its own event loop until the left button is released. The area
 * then asks the user through a modal box and, on Save, the area and the objects meeting it go to
 * the saver set by `setSaver`.
 */
#include "canvas/ui/controllers/grab_area_controller.h"

#include <QAbstractScrollArea>
#include <QMessageBox>
#include <QPushButton>

void GrabAreaController::takeKeyboard()
{
    m_widget.activateWindow();
    m_widget.setFocus();
}

void GrabAreaController::begin()
{
    // Ending first means a second begin never stacks on a mode that is already on.
    end();
    m_area.begin();
    takeKeyboard();
    m_canvas.refreshCursor();
}

void GrabAreaController::end()
{
    // Nothing to refresh when the area reports that no mode was on.
    if (!m_area.end())
        return;
    m_canvas.refreshCursor();
    m_widget.viewport()->update();
}

void GrabAreaController::mouseMovedTo(Point p)
{
    if (!m_area.isActive())
        return;
    m_area.mouseMovedTo(p);
    m_widget.viewport()->update();
}

// Escape maps to Cancel and Return to Save; any other answer counts as Adjust.
GrabChoice GrabAreaController::askWhatToDoWithArea()
{
    QMessageBox box(QMessageBox::Question, QString(), QObject::tr("Grab the selected area."), QMessageBox::NoButton,
                    &m_widget);
    box.setInformativeText(QObject::tr("Do you want to save now or adjust the area?"));
    QPushButton *save = box.addButton(QObject::tr("Save"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QObject::tr("Cancel"), QMessageBox::RejectRole);
    box.addButton(QObject::tr("Adjust"), QMessageBox::ActionRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return GrabChoice::Save;
    return box.clickedButton() == cancel ? GrabChoice::Cancel : GrabChoice::Adjust;
}

void GrabAreaController::trackMouseDown(const MouseEvent &event)
{
    // The press either starts a new area or grabs a corner of the one there; the points are in
    // canvas coordinates.
    m_area.mouseDown(m_canvas.convertPointFromWindow(event.locationInWindow));
    m_widget.viewport()->update();
    GrabOutcome outcome = GrabOutcome::Adjusting;
    // Pulls drag and mouse-up events straight from the canvas's event source. The loop stops once
    // a left mouse-up is read, and each event first autoscrolls and records where the mouse is.
    for (MouseEvent next = event; next.type != EventType::LeftMouseUp;) {
        next = m_canvas.eventSource().nextEvent(DragOrUpMask);
        m_canvas.autoscroll(next);
        const Point c = m_canvas.convertPointFromWindow(next.locationInWindow);
        m_canvas.noteMouseAt(next.locationInWindow);
        if (next.type == EventType::LeftMouseUp) {
            m_widget.viewport()->repaint();   // the whole area shows while the question is asked
            outcome = m_area.mouseUp(
                c, [this] { return askWhatToDoWithArea(); },
                [this](const Rect &area) {
                    // Without a saver set, Save hands the area to no one.
                    if (m_save)
                        m_save(area, m_canvas.objectsIntersectingRect(area));
                });
        } else {
            m_area.mouseDragged(c);
        }
        m_widget.viewport()->update();
    }
    switch (outcome) {
    case GrabOutcome::Ended:
        // Cancelled or too small: the mode is off (mouseUp ended it).
        m_canvas.refreshCursor();
        break;
    case GrabOutcome::Adjusting:
        // The next click adjusts the area: the canvas takes the keyboard again after the alert.
        takeKeyboard();
        break;
    case GrabOutcome::Saved: break;   // the document ends the mode once it has written the area
    }
}
