// The document info panel's adapter of a document window.
#include "app/document/document_info_canvas.h"

#include "app/document/vek_document_window.h"
#include "canvas/offscreen_images.h"
#include "canvas/ui/vek_view.h"
#include "document/vek_document.h"
#include "model/object_editing.h"
#include "model/text/vek_text_view.h"
#include "model/vek_obj_grid.h"
#include "model/vek_obj_text.h"

#include <QRegularExpression>

// The window is handed to the base as well as kept here; of() later looks for the adapter among
// the window's QObject children to reuse it.
DocumentInfoCanvas::DocumentInfoCanvas(VekDocumentWindow &window) : DocInfoCanvas(&window), m_window(window) {}

// Null for no window; otherwise the adapter already among the window's children, or a new one, so
// a window that holds one keeps getting that same adapter.
DocumentInfoCanvas *DocumentInfoCanvas::of(VekDocumentWindow *window)
{
    if (!window)
        return nullptr;
    for (QObject *child : window->children())
        if (auto *existing = dynamic_cast<DocumentInfoCanvas *>(child))
            return existing;
    return new DocumentInfoCanvas(*window);
}

PanelCanvas &DocumentInfoCanvas::canvas() const
{
    return m_window.vekView();
}
// The address of the window's view, the same object canvas() returns, gives a value to compare
// canvases by.
const void *DocumentInfoCanvas::canvasIdentity() const
{
    return &m_window.vekView();
}
QString DocumentInfoCanvas::displayName() const
{
    return m_window.displayName();
}

// The preview is drawn at scale 1.0 and carries the window's display name.
QImage DocumentInfoCanvas::previewOfCurrentPage(bool showMargin) const
{
    return previewOfPage(m_window.document(), m_window.vekView().currentPage(), showMargin, 1.0f,
                         m_window.displayName());
}

// Ends any editing and selects the object alone before editing starts. A grid needs a key matching
// the pattern below: "C3R12" opens cell (3, 12), while "3R12" or "CC3R12" returns with the grid
// selected but not edited. The cell is chosen only after the object's editing has started.
void DocumentInfoCanvas::editTextOf(const std::shared_ptr<VekObject> &object, int location, int length,
                                    const QString &cellKey)
{
    VekView &view = m_window.vekView();
    view.endEditing();
    view.selectObjectExclusively(object);
    ObjectEditing *editing = object->editing();
    if (auto *table = dynamic_cast<VekObjGrid *>(object.get())) {
        // "C3R12": the column and the row, in the key's order.
        const QRegularExpressionMatch key =
            QRegularExpression(QStringLiteral("^[A-Za-z](\\d+)R(\\d+)$")).match(cellKey);
        if (!key.hasMatch() || !editing)
            return;
        editing->startEditingWithEvent(MouseEvent{}, &view);
        table->startEditCellAt(key.captured(1).toInt(), key.captured(2).toInt());
        return;
    }
    if (!editing)
        return;
    editing->startEditingWithEvent(MouseEvent{}, &view);
    // Only a text object with an editor gets the range {location, length} selected; any other
    // object is just left in editing.
    if (auto *text = dynamic_cast<VekObjText *>(object.get()); text && text->editor())
        text->editor()->setSelectedRange(TextRange{location, length});
}
