// The objects as the canvas sees them: their order, hit tests, redraw marks, scrolling one
// into view, and what the canvas does when the selection changes.
#include "canvas/ui/vek_view.h"

#include "canvas/object_hit_test.h"
#include "canvas/stacking_order.h"
#include "document/vek_document.h"
#include "model/text/text_view.h"
#include "model/vek_obj_text.h"
#include "model/vek_object.h"
#include "platform/foundation/notification_center.h"

void VekView::selectionDidChange()
{
    // A shape just drawn shows its path points like any other once it leaves the selection.
    if (const auto shape = m_knobsShape.lock(); shape && !objectIsSelected(*shape)) {
        m_knobsShape.reset();
        invalidateObject(*shape);
    }
    NotificationCenter::defaultCenter().postNotificationName(VekViewSelectionDidChangeNotification, this);
    if (rulersVisible())
        updateRulers();
}

VekView::ObjectList VekView::sortObjectsInOrder(const ObjectList &objects) const
{
    return ::sortObjectsInOrder(m_document, objects);
}

std::shared_ptr<VekObject> VekView::objectUnderPoint(Point p, bool extended) const
{
    m_index.refresh();
    return ::objectUnderPoint(m_index, selectedObjects(), p, extended);
}

VekView::ObjectList VekView::objectsIntersectingRect(const Rect &r) const
{
    m_index.refresh();
    return ::objectsIntersectingRect(m_index, r);
}

void VekView::invalidateObject(const VekObject &object)
{
    // Changes inside a drag post no notification: the index takes the area anew here.
    const bool surelyHeld = m_index.update(object);
    if (!marksWholeViewport()) {
        setNeedsDisplayInRect(insetRect(object.boundsToRedraw(), -5, -5));
        if (const auto *box = dynamic_cast<const VekObjText *>(&object))
            m_textLinks.invalidateLinksOf(*box);
        // The edited text's insertion point may stand outside the object's bounds (the
        // editor keeps its frame through undo and redo): where it was drawn and where it
        // goes now.
        if (m_editor && m_editing.lock().get() == &object)
            for (const Rect &marks : {m_editorMarksDrawn, m_editor->selectionBounds()})
                if (marks != Rect())
                    setNeedsDisplayInRect(marks);
    }
    // The document still holds it (the common case, known from the index or asked once):
    // nothing more to do.
    if (surelyHeld || m_document.indexOfObject(&object) >= 0)
        return;
    m_selection.deselectGone(object);
    // Nor edited: its editor (and caret) goes once the step that removed it has finished.
    if (m_editing.lock().get() == &object)
        QTimer::singleShot(0, this, [this] { endEditingOfRemovedObject(); });
}

void VekView::invalidateObjects(const ObjectList &objects)
{
    for (const auto &object : objects)
        invalidateObject(*object);
}

void VekView::makeVisible(const VekObject &object)
{
    if (!intersectsRect(object.drawingBounds(), visibleRect()))
        scrollRectToVisible(object.drawingBounds());
}
