// The canvas's clipboard commands: copy, cut, paste and duplicate. Copied objects travel as
// the document's own data with a picture of them beside it; a series of pastes or duplicates
// repeats the offset the user gave the previous copy.
#include "canvas/ui/vek_view.h"

#include "canvas/offscreen_images.h"
#include "canvas/text_chains.h"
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
#include <map>

namespace {

// Copies of grouped objects are grouped again, per old group, when more than one arrived.
class GroupCollector {
public:
    // Objects whose group ID is empty are not tracked. The others are collected under their old
    // group's ID, in the order they are noted.
    void note(const QString &groupID, const std::shared_ptr<VekObject> &copy)
    {
        if (!groupID.isEmpty())
            m_groups[groupID].push_back(copy);
    }
    // A group that received only one copy is left ungrouped. Groups are formed in key order of the
    // map, not in the order their members arrived.
    void regroup(VekDocument &document) const
    {
        for (const auto &[id, members] : m_groups)
            if (members.size() > 1)
                document.groupObjects(members);
    }

private:
    std::map<QString, std::vector<std::shared_ptr<VekObject>>> m_groups;
};

}   // namespace

// Returns a null image when nothing is selected. Otherwise the picture covers the union of every
// selected object's redraw bounds: for example, bounds (0,0,10,10) and (20,5,10,10) give
// (0,0,30,15).
QImage VekView::imageOfSelectedObjects() const
{
    const ObjectList selected = selectedObjectsInObjectsOrder();
    if (selected.empty())
        return {};
    CanvasImageRequest request;
    request.rect = selected.front()->boundsToRedraw();
    for (const auto &object : selected)
        request.rect = unionRect(request.rect, object->boundsToRedraw());
    request.pathClip = true;
    request.drawingToCopy = true;
    request.keepRGB = true;
    request.selected = selected;
    return imageWithinRect(m_document, request).toQImage();
}

// An object being edited gets the first chance to copy. If it handles the copy, the clipboard and
// the model object for the offset rule are left untouched.
void VekView::copy()
{
    if (const auto editing = m_editing.lock())
        if (ObjectEditing *editor = editing->editing(); editor && editor->copyWhileEditing(this))
            return;
    QMimeData *mime = mimeDataOfSelection();
    if (!mime)
        return;
    QGuiApplication::clipboard()->setMimeData(mime);
    // The first selected object in objects order becomes the model that later pastes measure their
    // offset from.
    m_modelObject = selectedObjectsInObjectsOrder().front();
}

void VekView::cut()
{
    // An edited object cuts its own selection: copy, then its own delete.
    copy();
    deleteSelection();
    // The action name is set after the delete, so the undo step reads Cut.
    m_document.undoManager()->setActionName(localizedString(QStringLiteral("Cut")));
}

void VekView::paste(bool optionKey)
{
    if (const auto editing = m_editing.lock())
        if (ObjectEditing *editor = editing->editing(); editor && editor->pasteWhileEditing(this))
            return;
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return;
    const Point mouse = currentGlobalMouseInView();
    // The front object is captured before pasting, because the pasted objects are inserted at the
    // front.
    const std::shared_ptr<VekObject> previousFront = m_document.objects().empty() ? nullptr
                                                                                  : m_document.objects().front();

    bool made = false;
    // With the option key held and a picture present, the document's own data is pasted as a
    // single image instead. If that fails, it falls back to the objects.
    if (mime->hasFormat(VekantoDocumentMimeType)) {
        if (optionKey && mime->hasImage())
            made = makeNewImageObjectFromImage(qvariant_cast<QImage>(mime->imageData()), mouse);
        if (!made)
            made = pasteObjects(mime->data(VekantoDocumentMimeType), mouse);
    } else if (mime->hasUrls()) {
        const QList<QUrl> urls = mime->urls();
        // Only a single local file is accepted. Several files, or a remote URL, paste nothing.
        made = urls.size() == 1 && urls.front().isLocalFile()
               && makeNewObjectFromFile(urls.front().toLocalFile(), mouse, false);
    } else if (const auto text = textOfMimeData(*mime)) {
        made = makeNewTextObjectWith(*text, mouse == NoPoint ? Point{0, 0} : mouse, optionKey);
    } else if (mime->hasImage()) {
        made = makeNewImageObjectFromImage(qvariant_cast<QImage>(mime->imageData()), mouse);
    }
    // If nothing was made, the objects are not moved, no undo name is set and the model object
    // stays as it was.
    if (!made)
        return;

    // The proposal of the offset rule wins over the mouse, the mouse over the visible origin.
    const ObjectList pasted = selectedObjects();
    if (!pasted.empty()) {
        const Point proposal = pasteOriginProposalFor(*pasted.front(), previousFront);
        // When there is no proposal but the mouse is in the view, the target is empty and the
        // objects stay where they were placed at the mouse.
        Point target = proposal != NoPoint ? proposal : mouse == NoPoint ? visibleRect().origin : NoPoint;
        if (target != NoPoint) {
            // Every pasted object moves by the first one's displacement, which keeps their layout.
            // For example, origin (40,60) with target (50,70) moves each object by (10,10).
            const Point origin = pasted.front()->bounds().origin;
            for (const auto &object : pasted)
                object->moveBy(target.x - origin.x, target.y - origin.y);
        }
    }
    // The former front object becomes the model, so the next paste compares itself against it.
    m_modelObject = previousFront;
    m_document.undoManager()->setActionName(localizedString(QStringLiteral("Paste")));
    if (!pasted.empty())
        makeVisible(*pasted.front());
}

bool VekView::pasteObjects(const QByteArray &data, Point mouse)
{
    DocumentError error;
    const PropertyList dict = VekDocument::vekDocumentDictionaryFromData(data, &error);
    if (dict.isAbsent())
        return false;
    const ObjectList objects = VekDocument::objectsFromVekDocumentDictionary(dict);
    if (objects.empty())
        return false;
    unlinkBoxesWithoutTheirNext(objects);
    clearSelection();
    GroupCollector groups;
    // Walking backwards and inserting each object at index 0 keeps the copied order. For example,
    // A,B,C go in as C, then B, then A, ending as A,B,C at the front.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        groups.note((*it)->groupID(), *it);
        m_document.insertObject(*it, 0, true);
        selectObject(*it);
    }
    const ObjectList selected = selectedObjects();
    if (mouse != NoPoint && !selected.empty()) {
        const Point origin = selected.front()->bounds().origin;
        for (const auto &object : selected)
            object->moveBy(mouse.x - origin.x, mouse.y - origin.y);
    }
    // Regrouping happens after insertion, because the document groups objects it already holds.
    groups.regroup(m_document);
    return true;
}

Point VekView::pasteOriginProposalFor(const VekObject &object, const std::shared_ptr<VekObject> &last)
{
    const auto model = m_modelObject.lock();
    if (!model || !last)
        return NoPoint;
    // The offset rule applies only when the model, the last object and the pasted object are all
    // of one kind, and the last object is not the model itself. Otherwise the rule is dropped.
    if (last == model || last->kind() != model->kind() || object.kind() != model->kind()) {
        m_modelObject.reset();
        return NoPoint;
    }
    Point proposal;
    // With equal sizes, the paste repeats the last step. For example, a model at (100,100) and a
    // last object at (120,110) propose (140,120), and the last object becomes the new model.
    if (last->bounds().size == model->bounds().size && object.bounds().size == model->bounds().size) {
        float dx = last->bounds().origin.x - model->bounds().origin.x;
        float dy = last->bounds().origin.y - model->bounds().origin.y;
        // Copies that were not moved apart (under a point either way) step on by 10.
        if (std::abs(dx) < 1 && std::abs(dy) < 1)
            dx = dy = 10;
        proposal = {last->bounds().origin.x + dx, last->bounds().origin.y + dy};
        m_modelObject = last;
    } else {
        m_modelObject.reset();
        proposal = last->bounds().origin;
    }
    // A proposal outside the visible rect is discarded.
    return pointInRect(proposal, visibleRect()) ? HalfPosition(proposal) : NoPoint;
}

void VekView::duplicate()
{
    const ObjectList sorted = selectedObjectsInObjectsOrder();
    if (sorted.empty())
        return;
    const std::shared_ptr<VekObject> front = m_document.objects().front();
    Point offset{10, 10};
    // The user's offset is reused only when the selection's first object is the document's front
    // one and not every object is selected. For example, a model at (0,0) and a front at (15,5)
    // give an offset of (15,5).
    if (const auto model = m_modelObject.lock();
        model && front == sorted.front() && sorted.size() < m_document.objects().size()) {
        if (front->kind() == model->kind() && front->bounds().size == model->bounds().size)
            offset = {front->bounds().origin.x - model->bounds().origin.x,
                      front->bounds().origin.y - model->bounds().origin.y};
        m_modelObject.reset();
    }
    // Made back to front, the order they go in (each in front of all), and all made first,
    // so that a linked box copied without its next box is unlinked before it joins the
    // document.
    ObjectList copies;
    GroupCollector groups;
    // Objects whose copy() returns nothing are skipped without stopping the others.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        if (std::shared_ptr<VekObject> copy = (*it)->copy()) {
            groups.note((*it)->groupID(), copy);
            copies.push_back(copy);
        }
    unlinkBoxesWithoutTheirNext(ObjectList(copies.rbegin(), copies.rend()));
    // Each copy is inserted at index 0 in back-to-front order. This leaves the copies above
    // everything else, in the same relative order as the originals.
    for (const auto &copy : copies) {
        m_document.insertObject(copy, 0, true);
        copy->moveBy(offset.x, offset.y);
    }
    groups.regroup(m_document);
    // The first original becomes the model, so moving its copy sets the step for the next
    // duplicate.
    m_modelObject = sorted.front();
    if (copies.empty())
        return;
    clearSelection();
    for (const auto &copy : copies)
        selectObject(copy);
    m_document.undoManager()->setActionName(localizedString(QStringLiteral("Duplicate")));
}
