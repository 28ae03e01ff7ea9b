// Dragging the selection out of the canvas: a move that leaves the canvas's window becomes a
// drag of copies of the selected objects, as the document's own data with their picture
// beside it (what the clipboard carries), so that another canvas or program can take them.
#include "canvas/ui/vek_view.h"

#include "canvas/canvas_notifications.h"
#include "platform/foundation/notification_center.h"
#include "toolkit/ui/drag_session.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>

bool VekView::pointLeavesView(Point inWindow) const
{
    return !window()->rect().contains(QPointF(inWindow.x, inWindow.y).toPoint());
}

void VekView::prepareDragToObjMatrix()
{
    if (selectedObjects().empty())
        return;
    NotificationCenter::defaultCenter().postNotificationName(VekViewDidPrepareDraggingNotification, this);
    dragSelectionOut();
}

void VekView::dragSelectionOut()
{
    QMimeData *mime = m_clipboard.mimeDataOfSelection();
    if (!mime)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    const QImage picture = qvariant_cast<QImage>(mime->imageData());
    if (!picture.isNull()) {
        const QPixmap pixmap = QPixmap::fromImage(picture);
        drag->setPixmap(pixmap);
        drag->setHotSpot(QPoint(pixmap.width() / 2, pixmap.height() / 2));
    }
    runDrag(drag, Qt::CopyAction, Qt::CopyAction);
}
