// Drops on the canvas and the objects made from data, files and pictures: objects dragged
// out of another canvas are copied in, a colour recolours the selected object under it,
// text becomes a text box, files and pictures become image objects. Pasting makes its
// objects here too.
#pragma once

#include "canvas/canvas_command_context.h"
#include "canvas/ui/controllers/canvas_mime_data.h"
#include "platform/text/attributed_string.h"

#include <QObject>

#include <memory>
#include <vector>

class Image;
class QAbstractScrollArea;
class QImage;
class VekDocument;
class VekObject;

// What the drops need of the canvas beside its widget.
class DropCanvas {
public:
    using ObjectList = std::vector<std::shared_ptr<VekObject>>;

    virtual ~DropCanvas() = default;

    virtual VekDocument &document() const = 0;
    virtual CanvasCommandContext commandContext() = 0;
    virtual Point convertPointFromWindow(Point p) const = 0;
    virtual Rect visibleRect() const = 0;
    virtual Rect bounds() const = 0;
    virtual Rect rectForPage(int page) const = 0;
    virtual int currentPage() const = 0;
    virtual ObjectList selectedObjects() const = 0;
    virtual bool objectIsSelected(const VekObject &object) const = 0;
    virtual std::shared_ptr<VekObject> objectUnderPoint(Point p, bool extended) const = 0;
    virtual void selectObject(const std::shared_ptr<VekObject> &object) = 0;
    virtual void clearSelection() = 0;
    // A series of pastes, which repeats the offset between the last two copies, ends.
    virtual void clearPasteConditions() = 0;
};

class DropController : public QObject {
public:
    using ObjectList = DropCanvas::ObjectList;

    // Takes the drags and drops of the widget and its viewport.
    DropController(QAbstractScrollArea &widget, DropCanvas &canvas);

    // What a drop at the point makes; false when it makes nothing.
    bool dropMimeData(const QMimeData &mime, Point at, bool optionKey);
    // Copies of the objects of the document data, selected, the back-most at the point
    // (NoPoint: where they were); regrouped as they were grouped.
    bool insertObjectsFromData(const QByteArray &data, Point at);
    // An image object of the file's picture (or its icon) at the point; a text file makes
    // a text box.
    bool makeNewObjectFromFile(const QString &path, Point at, bool optionKey);
    bool makeNewImageObjectFromImage(const QImage &picture, Point at);
    // A new image object, the only one selected; a zero size fits the image into the canvas.
    bool createObjImageWith(const Image &image, Point at, Size size);
    // A text box holding the text at the point (as wide as the canvas allows), the text laid
    // along a selected path under the point, or with the option key its glyph outlines.
    bool makeNewTextObjectWith(const AttributedString &text, Point at, bool optionKey);
    // Places a picture (image or PDF file, as an image object) or the drawing of an SVG file
    // (as drawing objects) in the middle of the current page at its natural size, scaled
    // down to fit the page when larger; the placed objects are selected and the whole is one
    // undo step. False, with the reason in words for the user, when the file gives nothing.
    bool placeFileOnCurrentPage(const QString &path, QString *error);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractScrollArea &m_widget;
    DropCanvas &m_canvas;
};
