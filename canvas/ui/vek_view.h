// VekView: the canvas widget of a document window. It shows the document's pages one below
// the other on a grey desk, at a zoom, drawn by the page loop (canvas/document_renderer.h)
// through a graphics context on the viewport; it turns mouse-downs into interactions (one
// per kind of gesture, canvas/ui/interactions/) and runs them, and answers the drawing
// objects' questions of their canvas (CanvasServices).
//
// What is not scrolling, drawing or routing lives in controllers the view owns and routes to
// (canvas/ui/controllers/): the selection, the clipboard, drops, the text boxes' links and
// the grab area. Each sees the view through a small interface of its own (SelectionCanvas,
// ClipboardCanvas, DropCanvas, TextLinkCanvas, GrabAreaCanvas), which the view implements
// privately; callers reach a controller through its accessor (selection(), clipboard(), ...).
//
// The view's members are spread over files by job: geometry and scrolling (vek_view.cpp),
// drawing (vek_view_drawing.cpp), hit testing and redraw marks (vek_view_objects.cpp),
// mouse-down routing (vek_view_mouse.cpp), keys and the nudge (vek_view_keys.cpp), in-place
// editing with the cursor areas (vek_view_editing.cpp) and dragging the selection out of the
// canvas (vek_view_drag.cpp).
#pragma once

#include "canvas/canvas_command_context.h"
#include "canvas/contour_capture.h"
#include "canvas/drawing_page.h"
#include "canvas/spatial_index.h"
#include "canvas/ui/controllers/clipboard_controller.h"
#include "canvas/ui/controllers/drop_controller.h"
#include "canvas/ui/controllers/grab_area_controller.h"
#include "canvas/ui/controllers/selection_controller.h"
#include "canvas/ui/controllers/text_link_controller.h"
#include "canvas/ui/interactions/interaction_canvas.h"
#include "canvas/ui/responder.h"
#include "canvas/ui/ruler_host.h"
#include "model/services/canvas_services.h"
#include "model/services/cursor_rect.h"
#include "model/services/vek_tool.h"
#include "panels/panel_canvas.h"

#include <QAbstractScrollArea>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BackgroundColourTarget;
class CanvasInteraction;
class Image;
class VekDocument;
class VekObjGrid;
class VekTextView;
class WidgetEventSource;

// The mouse cursor shown over an area of that kind.
QCursor cursorForKind(CursorKind kind);

class VekView : public QAbstractScrollArea,
                public CanvasServices,
                public CanvasCommandHost,
                public Responder,
                public RulerCanvas,
                public PanelCanvas,
                public InteractionCanvas,
                private GrabAreaCanvas,
                private TextLinkCanvas,
                private DropCanvas,
                private ClipboardCanvas,
                private SelectionCanvas {
public:
    using ObjectList = std::vector<std::shared_ptr<VekObject>>;

    // The view attaches itself to the document as its canvas and detaches when it goes.
    explicit VekView(VekDocument &document, QWidget *parent = nullptr);
    ~VekView() override;

    VekDocument &document() const override { return m_document; }
    // What the canvas's commands (canvas/*m_commands.h) work on: the document, the selection,
    // the page and the zoom, with this view as their host.
    CanvasCommandContext commandContext() override;

    // ---- Menu commands (vek_view_actions.cpp) ----
    bool respondsToAction(const QString &action) const override;
    bool validateAction(const QString &action, ActionSender &sender) override;
    bool performAction(const QString &action, const ActionSender &sender) override;

    // The colour panel's target that sets the page background (a child of the view).
    BackgroundColourTarget &backgroundColourTarget() const { return *m_backgroundTarget; }

    // ---- Rulers ----
    RulerHost &rulerHost() const { return *m_rulers; }
    QAbstractScrollArea &rulerScrollArea() override { return *this; }
    void setRulerMargins(const QMargins &margins) override { setViewportMargins(margins); }
    QPointF rulerCanvasOrigin() const override { return canvasOrigin(); }
    double rulerCanvasScale() const override { return scale(); }
    CanvasCommandContext rulerCommandContext() override { return commandContext(); }
    std::shared_ptr<VekObject> rulerCurrentObject() override { return currentObject(); }
    const CanvasServices &rulerCanvasServices() const override { return *this; }
    VekTextView *rulerTextEditor() const override;

    // ---- CanvasCommandHost ----
    // The zoom in percent, 10 to 900.
    void setCurrentZoom(int percent) override;
    void setCurrentPageTo(int page) override;
    void updateFrame() override;
    bool confirmPageRemoval(int page) override;
    void beep() override;
    void setGridSpacing(float spacing) { m_gridSpacing = spacing; }
    void setSnapsToGrid(bool flag) { m_snapsToGrid = flag; }
    void setDrawControlPoints(bool flag) { m_drawControlPoints = flag; }
    void setDrawControlLines(bool flag)
    {
        m_drawControlLines = flag;
        viewport()->update();
    }
    bool gridDraw() const { return m_gridDraw; }
    void setGridDraw(bool flag)
    {
        m_gridDraw = flag;
        viewport()->update();
    }
    bool backgroundHidden() const override { return m_backgroundHidden; }
    void setBackgroundHidden(bool flag)
    {
        m_backgroundHidden = flag;
        viewport()->update();
    }
    // Hides the selection's knobs until half a second after the last call (keyboard nudges).
    void hideKnobsMomentarily();
    // Tracking loops take their events from the source (tests script them); null puts the
    // widget's own back.
    void setEventSource(EventSource *source) { m_scriptedEvents = source; }

    // ---- Selection and hit tests (the selection's controller; vek_view_objects.cpp) ----

    SelectionController &selection() { return m_selection; }
    ObjectList selectedObjects() const override { return m_selection.selectedObjects(); }
    std::shared_ptr<VekObject> currentObject() override { return m_selection.currentObject(); }
    void setCurrentObject(const std::shared_ptr<VekObject> &object) override { m_selection.setCurrentObject(object); }
    void selectObject(const std::shared_ptr<VekObject> &object) override { m_selection.selectObject(object); }
    void selectObjects(const ObjectList &objects) override { m_selection.selectObjects(objects); }
    void selectObjectsInGroup(const ObjectList &objects, const QString &groupID) override
    {
        m_selection.selectObjectsInGroup(objects, groupID);
    }
    void deselectObject(const std::shared_ptr<VekObject> &object) override { m_selection.deselectObject(object); }
    void clearSelection() override { m_selection.clearSelection(); }
    Rect selectedObjectsBounds() override { return m_selection.selectedObjectsBounds(); }
    // The first selected object, then every other from front to back, that contains the point.
    std::shared_ptr<VekObject> objectUnderPoint(Point p, bool extended) const override;
    // Front to back, the objects whose bounds (thin sides counting as 1) meet the rectangle.
    ObjectList objectsIntersectingRect(const Rect &r) const override;
    void invalidateObjects(const ObjectList &objects);
    void makeVisible(const VekObject &object) override;

    // ---- Mouse (vek_view_mouse.cpp; the gestures in canvas/ui/interactions/) ----

    // Every mouse-down of the canvas: what it means follows from the tool, the clicks, the
    // modifier keys and what lies under it.
    void mouseDownWithEvent(const MouseEvent &event);
    // Runs a gesture from the press to the release, with the events of the event source.
    void runInteraction(CanvasInteraction &interaction, const MouseEvent &down);
    // The keyboard nudge: one undo step "Nudge".
    void moveSelectedObjectsByPoint(Point offset);
    // The rubber band being dragged; empty for none.
    Rect rubberbandRect() const;

    // ---- Keys (vek_view_keys.cpp) ----

    // A key press in the platform's character codes (delete 0x7F, arrows 0xF700 to 0xF703):
    // the edited object first, then the canvas's own keys. False when nobody used it.
    bool keyDownWithCharacter(QChar character, unsigned modifierFlags);
    // The canvas's own keys: delete, then the selected tool's (canvas/ui/tools/tool_keys.h).
    bool doEventForChar(QChar character, unsigned modifierFlags) override;
    // The edited object's own delete, else the selected objects (or a selected path point)
    // leave the document as one undo step "Delete".
    void deleteSelection() override;

    // ---- Clipboard and drops (canvas/ui/controllers/) ----

    ClipboardController &clipboard() { return m_clipboard; }
    DropController &drops() { return m_drops; }
    void clearPasteConditions() override { m_clipboard.clearPasteConditions(); }
    bool createObjImageWith(const Image &image, Point at, Size size) override
    {
        return m_drops.createObjImageWith(image, at, size);
    }
    QImage imageOfSelectedObjects() const override { return m_clipboard.imageOfSelectedObjects(); }

    // ---- Grab area: the export-part command's area over the canvas ----

    GrabAreaController &grabArea() { return m_grabArea; }

    // ---- Dragging the selection out (vek_view_drag.cpp) ----

    // A move drag that reaches this point (window coordinates) leaves the canvas for
    // another window: it becomes a drag of the selection.
    bool pointLeavesView(Point inWindow) const override;

    // ---- Editing and cursors (vek_view_editing.cpp) ----

    // The cursor shape of the area under the point (canvas coordinates).
    CursorKind cursorKindAtPoint(Point p) const;

    // ---- CanvasServices ----
    Rect rectForPage(int page) const override;
    int pageIncludingPoint(Point p) const override;
    int pageOfLocation(Point p) const override;
    int drawingPage() const override { return drawingPageOnThisThread(); }
    int currentPage() const override { return m_currentPage; }
    int numberOfPages() const override;
    Point convertRelativeToPage(Point p) const override;
    int currentZoom() const override { return m_zoom; }
    float gridSpacing() const override { return m_gridSpacing; }
    bool snapsToGrid() const override { return m_snapsToGrid; }
    bool shouldDrawControlLines() const override { return m_drawControlLines; }
    bool shouldDrawControlPoints() const override { return m_drawControlPoints; }
    void drawKnobAtPoint(Point p, const Color &color) override;
    Color backgroundColor() const override;
    void invalidateObject(const VekObject &object) override;
    bool objectIsSelected(const VekObject &object) const override { return m_selection.objectIsSelected(object); }
    void selectObjectExclusively(const std::shared_ptr<VekObject> &object) override
    {
        m_selection.selectObjectExclusively(object);
    }
    ObjectList sortObjectsInOrder(const ObjectList &objects) const override;
    std::shared_ptr<VekObject> editingObject() const override { return m_editing.lock(); }
    TextView *editorView() const override { return m_editor; }
    void setEditingObject(const std::shared_ptr<VekObject> &object, TextView *editor) override;
    void resetCursorRects() override;
    void endEditing() override;
    // Ends the editing of an object the document no longer holds, registering no undo.
    void endEditingOfRemovedObject();
    std::shared_ptr<VekObject> creatingObject() const override;
    std::shared_ptr<VekObject> currentPageLineSpaceHolder() const override { return nullptr; }
    Point currentGlobalMouseInView() const override;
    bool showInvisibleChars() const override { return m_showInvisibleChars; }
    // Shows or hides the marks of spaces, tabs and line ends in the edited text.
    void setShowInvisibleChars(bool flag);
    bool showAnchors() const { return m_showAnchors; }
    // Shows or hides the document's anchors as marks with their names as tool tips.
    void setShowAnchors(bool flag);
    // The name of the anchor whose shown mark lies under the canvas point; empty for none.
    QString anchorNameAt(Point p) const;
    void disableTextRulerAccessory() override;
    void updateRulers() override;

    // ---- Linked text boxes ----

    TextLinkController &textLinks() { return m_textLinks; }
    void startLinkingTextBox(const std::shared_ptr<VekObjText> &source) override { m_textLinks.startLinking(source); }

    // ---- PanelCanvas ----
    CanvasServices &canvasServices() override { return *this; }
    void updateRulerMarkers() override;
    Rect visibleRect() const override;
    void setNeedsDisplayInRect(const Rect &r) override;
    void displayRect(const Rect &r) override;
    void display() override;
    void autoscroll(const MouseEvent &event) override;
    bool rulersVisible() const override { return m_rulers && m_rulers->rulersVisible(); }
    void scrollRectToVisible(const Rect &r) override;
    bool hasWindow() const override { return true; }
    Rect bounds() const override;
    Point convertPointFromWindow(Point p) const override;
    EventSource &eventSource() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // ---- What only the gestures ask (InteractionCanvas) ----
    SpatialIndex &objectIndex() const override { return m_index; }
    void selectedBoundsChanged() override { m_selection.boundsChanged(); }
    // Whether the arrow drags the object's path points rather than its resize knobs: the
    // shape drawn last keeps its knobs (drawn over its points) until it leaves the selection.
    bool shouldDrawControlPointsOf(const VekObject &object) const override
    {
        return m_drawControlPoints && m_knobsShape.lock().get() != &object;
    }
    void showResizeKnobsOf(const std::shared_ptr<VekObject> &shape) override { m_knobsShape = shape; }
    void setKnobsHidden(bool hidden) override { m_knobsHidden = hidden; }
    void setNeedsDisplay() override;
    // Whether so many areas are marked that the whole viewport is: an object's area need
    // not be worked out to be marked.
    bool marksWholeViewport() const override;
    // Drags copies of the selection to another window; the selection here stays.
    void dragSelectionOut() override;
    // A control-click on the selection: tells the object-set palette to get ready
    // (VekViewDidPrepareDraggingNotification), then drags copies of the selection to it.
    void prepareDragToObjMatrix() override;

    // Where the canvas's top-left corner lies in the viewport (the pages are centred when
    // they are narrower than the viewport).
    QPointF canvasOrigin() const;
    // Canvas points to viewport pixels: the zoom, the document's resolution and, when sizes
    // show on the real-world base, the screen's resolution.
    double scale() const;
    void updateScrollBars();
    // The rulers' markers follow every change of the selected objects' bounds.
    void followSelectedBoundsWithRulers();
    bool showsAsSelected(const VekObject &object) const;
    // The anchor marks (name and place on the canvas) and their drawing, half transparent.
    std::vector<std::pair<QString, Rect>> anchorMarks() const;
    void drawAnchorMarks(QPainter &painter, const Rect &dirty) const;
    // Rebuilds the cursor areas and shows the cursor of the one under the mouse (a modifier
    // key or a mode changed what a click would do).
    void refreshCursor() override;
    void noteMouseAt(Point inWindow) override { m_mouseInWindow = inWindow; }
    void unhideKnobs();
    // Posts the selection notification and refreshes the rulers.
    void selectionDidChange() override;
    VekTool selectedTool() const;
    // What the press starts, in a fixed order: the edited object's own clicks first, then
    // the selected tool's; null when the press did all there is to do.
    std::unique_ptr<CanvasInteraction> interactionForPress(const MouseEvent &event, Point p);
    void setCurrentPage(int page);
    ContourCloseQuestion askToCloseContour();
    // The cursor of the area under the mouse at the point (window coordinates).
    void showCursorAt(Point inWindow);
    // The table that is the whole selection while nothing is edited, whose borders resize
    // its rows and columns; null otherwise.
    std::shared_ptr<VekObjGrid> selectedTableAlone() const;

    VekDocument &m_document;
    int m_zoom = 100;
    int m_wheelZoomDelta = 0;         // wheel turns with Control not yet a whole notch
    bool m_scrollingToPage = false;   // the current page is set, scrolling does not change it
    int m_currentPage = 1;
    std::weak_ptr<VekObject> m_knobsShape;
    float m_gridSpacing = 20;
    bool m_snapsToGrid = false;
    bool m_drawControlLines = true;
    bool m_drawControlPoints = true;
    bool m_knobsHidden = false;
    int m_areasSinceRedraw = 0;   // areas marked for redisplay since the last paint
    bool m_gridDraw = false;
    bool m_backgroundHidden = false;
    bool m_showInvisibleChars = false;
    bool m_showAnchors = false;
    QTimer m_unhideKnobsTimer;
    CanvasInteraction *m_interaction = nullptr;   // the gesture under way

    std::weak_ptr<VekObject> m_editing;
    TextView *m_editor = nullptr;
    // Where the editor's insertion point or selection was last drawn (canvas coordinates):
    // redrawn when the edited text changes, which may take the insertion point elsewhere.
    Rect m_editorMarksDrawn;
    std::vector<CursorRect> m_cursorRects;
    ContourCapture m_contour;
    Point m_mouseInWindow = NoPoint;
    GrabAreaController m_grabArea{*this, *this};
    TextLinkController m_textLinks{*this, *this};
    SelectionController m_selection{*this, this};
    DropController m_drops{*this, *this};
    ClipboardController m_clipboard{*this, m_drops};

    BackgroundColourTarget *m_backgroundTarget = nullptr;
    std::unique_ptr<WidgetEventSource> m_events;
    std::unique_ptr<RulerHost> m_rulers;
    // The objects' redraw areas, so that a redraw or a hit test looks only at the objects it
    // meets; it catches up with the document when asked, even from const lookups.
    mutable SpatialIndex m_index{m_document};
    EventSource *m_scriptedEvents = nullptr;
};
