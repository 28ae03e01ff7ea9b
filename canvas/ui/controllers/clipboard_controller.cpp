/*
 * Carries out copy, cut, paste and duplicate for a canvas through the ClipboardCanvas interface,
 * and hands the making of new objects to the DropController. Copy puts the selected objects,
 * sorted by sortObjectsInOrder, on the system clipboard as document data with a rendered picture
 * beside them. Paste and duplicate share m_modelObject, a weak reference to an earlier copy, so
 * that a series repeats the offset the user gave between the last two copies. A change of kind or
 * size ends the series. An object being edited gets the first chance to copy or paste its own
 * selection.
 */
#include "canvas/ui/controllers/clipboard_controller.h"

#include "canvas/offscreen_images.h"
#include "canvas/text_chains.h"
#include "canvas/ui/controllers/copied_groups.h"
#include "canvas/ui/controllers/drop_controller.h"
#include "document/vek_document.h"
#include "model/object_editing.h"
#include "model/vek_object.h"
#include "platform/foundation/localized_strings.h"
#include "toolkit/path_editing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <cmath>

ClipboardController::ObjectList ClipboardController::selectedObjectsInObjectsOrder() const
{
    return m_canvas.sortObjectsInOrder(m_canvas.selectedObjects());
}

QMimeData *ClipboardController::mimeDataOfSelection() const
{
    const ObjectList selected = selectedObjectsInObjectsOrder();
    if (selected.empty())
        return nullptr;
    // Made with new because QClipboard::setMimeData and drags take ownership of the data; a caller
    // that hands it to neither must delete it.
    auto *mime = new QMimeData;
    mime->setData(VekantoDocumentMimeType,
                  m_canvas.document().vekDocumentDataForObjects(selected, std::nullopt, false, false));
    mime->setImageData(imageOfSelectedObjects());
    markAsCanvasSelection(*mime);
    return mime;
}

QImage ClipboardController::imageOfSelectedObjects() const
{
    const ObjectList selected = selectedObjectsInObjectsOrder();
    if (selected.empty())
        return {};
    CanvasImageRequest request;
    // The area starts at the first object's redraw bounds and grows to cover every selected
    // object, so the picture is cropped to the selection.
    request.rect = selected.front()->boundsToRedraw();
    for (const auto &object : selected)
        request.rect = unionRect(request.rect, object->boundsToRedraw());
    request.pathClip = true;
    request.drawingToCopy = true;
    request.keepRGB = true;
    request.selected = selected;
    return imageWithinRect(m_canvas.document(), request).toQImage();
}

void ClipboardController::copy()
{
    // When the edited object handles the copy itself, the command ends here, and both the object
    // selection and m_modelObject stay untouched.
    if (const auto editing = m_canvas.editingObject())
        if (ObjectEditing *editor = editing->editing(); editor && editor->copyWhileEditing(&m_canvas.canvasServices()))
            return;
    QMimeData *mime = mimeDataOfSelection();
    if (!mime)
        return;
    QGuiApplication::clipboard()->setMimeData(mime);
    // A non-null mime means the selection was not empty, so front() exists; the first selected
    // object becomes the model the next paste or duplicate compares against.
    m_modelObject = selectedObjectsInObjectsOrder().front();
}

void ClipboardController::cut()
{
    // An edited object cuts its own selection: copy, then its own delete.
    copy();
    // The delete comes after the copy, so the clipboard holds the objects before they leave the
    // document. The action name is set afterwards so that the undo step reads Cut.
    m_canvas.deleteSelection();
    m_canvas.document().undoManager()->setActionName(localizedString(QStringLiteral("Cut")));
}

void ClipboardController::paste(bool optionKey)
{
    if (const auto editing = m_canvas.editingObject())
        if (ObjectEditing *editor = editing->editing(); editor && editor->pasteWhileEditing(&m_canvas.canvasServices()))
            return;
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return;
    const Point mouse = m_canvas.currentGlobalMouseInView();
    const ObjectList &objects = m_canvas.document().objects();
    // Insertions go to index 0, so this is the front-most object before the paste; in a series of
    // pastes it is the previous paste, which pasteOriginProposalFor compares with the model.
    const std::shared_ptr<VekObject> previousFront = objects.empty() ? nullptr : objects.front();

    bool made = false;
    if (mime->hasFormat(VekantoDocumentMimeType)) {
        // With the option key, the picture carried beside the copied objects is pasted instead; if
        // that makes nothing, the objects themselves are inserted.
        if (optionKey && mime->hasImage())
            made = m_makeObjects.makeNewImageObjectFromImage(qvariant_cast<QImage>(mime->imageData()), mouse);
        if (!made)
            made = m_makeObjects.insertObjectsFromData(mime->data(VekantoDocumentMimeType), mouse);
    } else if (mime->hasUrls()) {
        const QList<QUrl> urls = mime->urls();
        // Only a single local file is taken; several URLs make nothing.
        made = urls.size() == 1 && urls.front().isLocalFile()
               && m_makeObjects.makeNewObjectFromFile(urls.front().toLocalFile(), mouse, false);
    } else if (const auto text = textOfMimeData(*mime)) {
        // A missing mouse position puts the text at the canvas origin.
        made = m_makeObjects.makeNewTextObjectWith(*text, mouse == NoPoint ? Point{0, 0} : mouse, optionKey);
    } else if (mime->hasImage()) {
        made = m_makeObjects.makeNewImageObjectFromImage(qvariant_cast<QImage>(mime->imageData()), mouse);
    }
    if (!made)
        return;

    // The proposal of the offset rule wins over the mouse, the mouse over the visible origin.
    const ObjectList pasted = m_canvas.selectedObjects();
    if (!pasted.empty()) {
        const Point proposal = pasteOriginProposalFor(*pasted.front(), previousFront);
        // When the mouse is known and there is no proposal, the target is NoPoint and the objects
        // stay where they were inserted at the mouse. The visible origin is used only when the
        // mouse is missing.
        Point target = proposal != NoPoint ? proposal : mouse == NoPoint ? m_canvas.visibleRect().origin : NoPoint;
        if (target != NoPoint) {
            const Point origin = pasted.front()->bounds().origin;
            // Every pasted object moves by the delta that brings the first one to the target,
            // which keeps their layout.
            for (const auto &object : pasted)
                object->moveBy(target.x - origin.x, target.y - origin.y);
        }
    }
    // Whatever pasteOriginProposalFor left in m_modelObject, the previous front becomes the model,
    // so the next paste measures this paste's offset from it.
    m_modelObject = previousFront;
    m_canvas.document().undoManager()->setActionName(localizedString(QStringLiteral("Paste")));
    if (!pasted.empty())
        m_canvas.makeVisible(*pasted.front());
}

Point ClipboardController::pasteOriginProposalFor(const VekObject &object, const std::shared_ptr<VekObject> &last)
{
    // A vanished model or an empty document gives NoPoint and leaves m_modelObject as it is.
    const auto model = m_modelObject.lock();
    if (!model || !last)
        return NoPoint;
    // Last being the model itself, or any kind mismatch, ends the series.
    if (last == model || last->kind() != model->kind() || object.kind() != model->kind()) {
        m_modelObject.reset();
        return NoPoint;
    }
    Point proposal;
    // All three objects share one size, so the offset from model to last repeats from last. For
    // example, a model at (100,100) and last at (130,110) propose (160,120). A model at (100,100)
    // and last at (100.4,100) step by 10 instead and propose (110.4,110).
    if (last->bounds().size == model->bounds().size && object.bounds().size == model->bounds().size) {
        float dx = last->bounds().origin.x - model->bounds().origin.x;
        float dy = last->bounds().origin.y - model->bounds().origin.y;
        // Copies that were not moved apart (under a point either way) step on by 10.
        if (std::abs(dx) < 1 && std::abs(dy) < 1)
            dx = dy = 10;
        proposal = {last->bounds().origin.x + dx, last->bounds().origin.y + dy};
        m_modelObject = last;
    } else {
        // A size change ends the series, and the proposal is simply last's own origin.
        m_modelObject.reset();
        proposal = last->bounds().origin;
    }
    // A proposal outside the visible rectangle is dropped, so a paste never lands out of sight by
    // this rule.
    return pointInRect(proposal, m_canvas.visibleRect()) ? HalfPosition(proposal) : NoPoint;
}

void ClipboardController::duplicate()
{
    const ObjectList sorted = selectedObjectsInObjectsOrder();
    if (sorted.empty())
        return;
    const std::shared_ptr<VekObject> front = m_canvas.document().objects().front();
    Point offset{10, 10};
    // The learned offset applies only when the document's front object is the first selected one
    // and the selection is not the whole document. If kind and size also match the model, the
    // offset is front minus model: with a model at (50,50) and the front at (80,60), it is
    // (30,10). The model is cleared either way.
    if (const auto model = m_modelObject.lock();
        model && front == sorted.front() && sorted.size() < m_canvas.document().objects().size()) {
        if (front->kind() == model->kind() && front->bounds().size == model->bounds().size)
            offset = {front->bounds().origin.x - model->bounds().origin.x,
                      front->bounds().origin.y - model->bounds().origin.y};
        m_modelObject.reset();
    }
    // Made back to front, the order they go in (each in front of all), and all made first,
    // so that a linked box copied without its next box is unlinked before it joins the
    // document.
    ObjectList copies;
    CopiedGroups groups;
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        if (std::shared_ptr<VekObject> copy = (*it)->copy()) {
            groups.note((*it)->groupID(), copy);
            copies.push_back(copy);
        }
    // The copies are reversed back into the selection's sorted order for unlinking.
    unlinkBoxesWithoutTheirNext(ObjectList(copies.rbegin(), copies.rend()));
    for (const auto &copy : copies) {
        // Each copy goes in at index 0 in turn, and the copies arrive back to front, so they keep
        // their relative order ahead of everything. Each is moved only after it has been inserted.
        m_canvas.document().insertObject(copy, 0, true);
        copy->moveBy(offset.x, offset.y);
    }
    // Regrouping waits until every copy is in the document.
    groups.regroup(m_canvas.document());
    // The original first object becomes the model, so the next duplicate measures how far the user
    // moved this copy away from it. This happens even when no copy was made.
    m_modelObject = sorted.front();
    if (copies.empty())
        return;
    m_canvas.clearSelection();
    for (const auto &copy : copies)
        m_canvas.selectObject(copy);
    m_canvas.document().undoManager()->setActionName(localizedString(QStringLiteral("Duplicate")));
}
