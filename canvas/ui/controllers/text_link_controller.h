// Linked text boxes on the canvas: where each chain goes and where its last box cannot show
// all of its text, drawn over the drawing, and the click that chooses the box a text box
// flows on into.
#pragma once

#include "platform/geometry/geometry.h"

#include <memory>

class QAbstractScrollArea;
class QPainter;
class VekDocument;
class VekObject;
class VekObjText;

// What the links need of the canvas beside its widget.
class TextLinkCanvas {
public:
    virtual ~TextLinkCanvas() = default;

    virtual VekDocument &document() const = 0;
    virtual std::shared_ptr<VekObject> objectUnderPoint(Point p, bool extended) const = 0;
    virtual std::shared_ptr<VekObject> editingObject() const = 0;
    virtual void endEditing() = 0;
    virtual void setNeedsDisplayInRect(const Rect &r) = 0;
    // Rebuilds the cursor areas and shows the cursor of the one under the mouse.
    virtual void refreshCursor() = 0;
};

class TextLinkController {
public:
    TextLinkController(QAbstractScrollArea &widget, TextLinkCanvas &canvas) : m_widget(widget), m_canvas(canvas) {}

    // Until the next click the cursor is a pointing hand; a click on a text box makes it the
    // box `source` flows on into (asking first when it holds text), a click beside every
    // text box or Esc gives up. Arrange > Link to... starts it for the one selected text box.
    void startLinking(const std::shared_ptr<VekObjText> &source);
    void cancelLinking();
    // The box whose next box the next click chooses; null when none is being chosen.
    std::shared_ptr<VekObjText> boxBeingLinked() const { return m_source.lock(); }
    // The click (canvas coordinates) that chooses the next box of the box being linked.
    void linkTo(Point p);

    // Each chain's links, on the screen only: a mark on the linked box's bottom-right corner,
    // one on its next box's top-left corner and an arrow from the one to the other; a mark
    // with a plus on the last box's bottom-right corner while it cannot show all the text.
    void draw(QPainter &painter, const Rect &dirty) const;
    // Marks for redrawing the links into and out of the box: its bounds alone do not hold
    // the arrow between it and the box it is linked with.
    void invalidateLinksOf(const VekObjText &box);

private:
    QAbstractScrollArea &m_widget;
    TextLinkCanvas &m_canvas;
    std::weak_ptr<VekObjText> m_source;
};
