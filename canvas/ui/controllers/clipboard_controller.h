// The canvas's clipboard commands: copy, cut, paste and duplicate. Copied objects travel as
// the document's own data with a picture of them beside it; a series of pastes or duplicates
// repeats the offset the user gave the previous copy.
#pragma once

#include "platform/geometry/geometry.h"

#include <memory>
#include <vector>

class CanvasServices;
class DropController;
class QImage;
class QMimeData;
class VekDocument;
class VekObject;

// What the clipboard needs of the canvas.
class ClipboardCanvas {
public:
    using ObjectList = std::vector<std::shared_ptr<VekObject>>;

    virtual ~ClipboardCanvas() = default;

    virtual VekDocument &document() const = 0;
    // What an edited object, which copies and pastes its own selection, is handed.
    virtual CanvasServices &canvasServices() = 0;
    virtual std::shared_ptr<VekObject> editingObject() const = 0;
    virtual ObjectList selectedObjects() const = 0;
    virtual ObjectList sortObjectsInOrder(const ObjectList &objects) const = 0;
    virtual void selectObject(const std::shared_ptr<VekObject> &object) = 0;
    virtual void clearSelection() = 0;
    // The edited object's own delete, else the selected objects leave the document.
    virtual void deleteSelection() = 0;
    virtual Point currentGlobalMouseInView() const = 0;
    virtual Rect visibleRect() const = 0;
    virtual void makeVisible(const VekObject &object) = 0;
};

class ClipboardController {
public:
    using ObjectList = ClipboardCanvas::ObjectList;

    // Pasted data makes its objects as dropped data does.
    ClipboardController(ClipboardCanvas &canvas, DropController &makeObjects)
        : m_canvas(canvas), m_makeObjects(makeObjects)
    {
    }

    void copy();
    // Copy, then delete, as one undo step "Cut".
    void cut();
    // Inserts what the clipboard holds: objects of a document (placed by the offset rule),
    // a file, or a picture (with the option key, the picture beside copied objects).
    void paste(bool optionKey = false);
    // Copies of the selection in front of everything, offset as the last duplicate was.
    void duplicate();
    // Where a pasted object goes, or NoPoint: a series of pastes repeats the offset between
    // the last two copies.
    Point pasteOriginProposalFor(const VekObject &object, const std::shared_ptr<VekObject> &last);
    // Ends a series of pastes (the page, the zoom or the tool changed).
    void clearPasteConditions() { m_modelObject.reset(); }

    // The clipboard's and a drag's contents for the selection: the objects as the
    // document's own data and their picture; null for an empty selection.
    QMimeData *mimeDataOfSelection() const;
    // The picture of the selected objects that the clipboard carries beside them.
    QImage imageOfSelectedObjects() const;

private:
    ObjectList selectedObjectsInObjectsOrder() const;

    ClipboardCanvas &m_canvas;
    DropController &m_makeObjects;
    // The copy the next paste or duplicate steps on from.
    std::weak_ptr<VekObject> m_modelObject;
};
