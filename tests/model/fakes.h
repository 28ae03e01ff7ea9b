// Stand-ins for the document, the canvas, the shell and the panels, and a scripted event
// source, for tests of the drawing objects.
//
// Every answer is a public field the test sets; every request the model makes is recorded.
#pragma once

#include "model/services/canvas_services.h"
#include "model/services/document_services.h"
#include "model/services/event_source.h"
#include "model/services/panel_services.h"
#include "model/services/shell_services.h"
#include "model/vek_object.h"
#include "platform/foundation/undo_manager.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>
#include <vector>

// Replays a list of events; when the list runs out it answers a mouse-up where the last
// event was, as a real source does when its widget goes away.
class ScriptedEventSource : public EventSource {
public:
    // Scripts are built before the code under test runs: drag and up append to the back, and
    // nextEvent takes from the front, so events come out in the order they were scripted.
    std::deque<MouseEvent> events;
    // Holds every mask passed to nextEvent, in call order. This includes calls answered by the
    // mouse-up made up once the script runs out.
    std::vector<unsigned> masksAsked;

    void drag(Point p) { events.push_back({EventType::LeftMouseDragged, p}); }
    void up(Point p) { events.push_back({EventType::LeftMouseUp, p}); }

    // Events whose type the mask does not accept are dropped, but their location still becomes
    // m_last. For example, with a script of one drag at (5, 5) and a mask that takes only
    // mouse-ups, the drag is discarded, the queue empties, and the answer is a mouse-up at (5, 5).
    MouseEvent nextEvent(unsigned mask) override
    {
        masksAsked.push_back(mask);
        while (!events.empty()) {
            MouseEvent e = events.front();
            events.pop_front();
            m_last = e.locationInWindow;
            if (mask & eventMaskFor(e.type))
                return e;
        }
        return {EventType::LeftMouseUp, m_last};
    }

private:
    // Keeps the default value of Point until the first event is taken, so an empty script answers
    // a mouse-up there.
    Point m_last;
};

// Page geometry here stacks the pages downwards, each pageSize high, starting at frame's origin.
// Overrides only read the answer fields, and the request fields only grow or count up.
class FakeCanvas : public CanvasServices {
public:
    // Answers.
    Rect frame{0, 0, 600, 800};
    Size pageSize{600, 800};
    int pages = 1;
    int page = 1;
    int drawing = 0;
    int zoom = 100;
    float grid = 10;
    bool snaps = false;
    bool controlLines = false;
    bool controlPoints = false;
    bool showsRulers = false;
    bool hidesBackground = false;
    Rect visible{0, 0, 600, 800};
    Color background = Color::whiteColor();
    std::vector<const VekObject *> selected;
    std::weak_ptr<VekObject> creating;
    std::weak_ptr<VekObject> editing;
    TextView *hostedEditor = nullptr;
    ScriptedEventSource events;

    // Requests.
    std::vector<std::pair<Point, Color>> knobsDrawn;
    std::vector<Rect> needsDisplay;
    std::vector<Rect> displayed;
    int fullDisplays = 0;
    int invalidations = 0;
    int autoscrolls = 0;
    int rulerUpdates = 0;
    int cursorResets = 0;

    // Does not check n against pages. With the defaults, page 1 starts at y 0 and page 2 at y 800.
    Rect rectForPage(int n) const override
    {
        return {frame.origin.x, frame.origin.y + float(n - 1) * pageSize.height, pageSize.width, pageSize.height};
    }
    int pageIncludingPoint(Point p) const override
    {
        // Divides p.y directly, without subtracting frame's origin. A point at y 800 gives
        // floor(1) + 1 = 2, which the clamp turns back into 1 while pages is 1.
        const int n = int(std::floor(p.y / pageSize.height)) + 1;
        return std::clamp(n, 1, pages);
    }
    // Uses ceil and no clamp, so it can disagree with pageIncludingPoint. y 800 gives 1 here, y 0
    // gives 0, and points below the last page give more than pages.
    int pageOfLocation(Point p) const override { return int(std::ceil(p.y / pageSize.height)); }
    int drawingPage() const override { return drawing; }
    int currentPage() const override { return page; }
    int numberOfPages() const override { return pages; }
    Point convertRelativeToPage(Point p) const override
    {
        // Because pageIncludingPoint clamps, a point below the last page is measured from the last
        // page's origin. With the defaults, (0, 900) stays (0, 900).
        const Rect r = rectForPage(pageIncludingPoint(p));
        return {p.x - r.origin.x, p.y - r.origin.y};
    }
    int currentZoom() const override { return zoom; }
    float gridSpacing() const override { return grid; }
    bool snapsToGrid() const override { return snaps; }
    bool shouldDrawControlLines() const override { return controlLines; }
    bool shouldDrawControlPoints() const override { return controlPoints; }
    void drawKnobAtPoint(Point p, const Color &color) override { knobsDrawn.emplace_back(p, color); }
    Color backgroundColor() const override { return background; }
    void invalidateObject(const VekObject &) override { ++invalidations; }
    bool objectIsSelected(const VekObject &object) const override
    {
        // Matches by address, so only the exact objects whose pointers a test put in selected
        // count as selected.
        return std::find(selected.begin(), selected.end(), &object) != selected.end();
    }
    // Replaces the whole selection with one raw pointer. The selection does not keep the object
    // alive.
    void selectObjectExclusively(const std::shared_ptr<VekObject> &object) override { selected = {object.get()}; }
    std::vector<std::shared_ptr<VekObject>>
    sortObjectsInOrder(const std::vector<std::shared_ptr<VekObject>> &objects) const override
    {
        // Keeps the input order unchanged.
        return objects;
    }
    // A weak pointer, so this returns null once the object is gone. endEditing clears only editing
    // and leaves hostedEditor as it was.
    std::shared_ptr<VekObject> editingObject() const override { return editing.lock(); }
    TextView *editorView() const override { return hostedEditor; }
    void setEditingObject(const std::shared_ptr<VekObject> &object, TextView *editor) override
    {
        editing = object;
        hostedEditor = editor;
    }
    void resetCursorRects() override { ++cursorResets; }
    void endEditing() override { editing.reset(); }
    std::shared_ptr<VekObject> creatingObject() const override { return creating.lock(); }
    std::shared_ptr<VekObject> currentPageLineSpaceHolder() const override { return nullptr; }
    Point currentGlobalMouseInView() const override { return NoPoint; }
    bool backgroundHidden() const override { return hidesBackground; }
    bool showInvisibleChars() const override { return false; }
    void disableTextRulerAccessory() override {}
    void updateRulers() override { ++rulerUpdates; }
    Rect visibleRect() const override { return visible; }
    void setNeedsDisplayInRect(const Rect &r) override { needsDisplay.push_back(r); }
    void displayRect(const Rect &r) override { displayed.push_back(r); }
    void display() override { ++fullDisplays; }
    void autoscroll(const MouseEvent &) override { ++autoscrolls; }
    bool rulersVisible() const override { return showsRulers; }
    void scrollRectToVisible(const Rect &) override {}
    bool hasWindow() const override { return true; }
    // Starts at zero whatever frame's origin is. Its height is pageSize.height times pages, e.g.
    // 800 × 2 = 1600 with two pages.
    Rect bounds() const override { return {0, 0, pageSize.width, pageSize.height * float(pages)}; }
    // Window and view coordinates are the same, so ScriptedEventSource locations reach the model
    // unchanged.
    Point convertPointFromWindow(Point p) const override { return p; }
    EventSource &eventSource() override { return events; }
};

class FakeDocument : public DocumentServices {
public:
    // Answers. `window` set means the document has a window and its canvas is `canvas`.
    bool window = true;
    // Its pages and pageSize fields are separate from the document's. addLastPage, for one,
    // changes only the document's count.
    FakeCanvas canvas;
    UndoManager undo;
    // Shares ownership of the objects. objects() hands out a reference to this vector itself.
    std::vector<std::shared_ptr<VekObject>> list;
    int pages = 1;
    Size pageSize{600, 800};
    bool cmyk = false;
    QString version = QStringLiteral("1.5.1");
    bool shadowOn = false;
    float blur = 0;
    Size shadowOffset{0, 0};
    PropertyList shadowValues;

    // Requests.
    std::vector<const VekObject *> invalidated;
    std::vector<Rect> redrawRects;
    std::vector<Color> recentColors;

    const std::vector<std::shared_ptr<VekObject>> &objects() const override { return list; }
    UndoManager *undoManager() override { return &undo; }
    bool hasWindow() const override { return window; }
    // With window false the model sees no canvas at all, and invalidateObject and
    // vekViewNeedsDisplayInRect record nothing either.
    CanvasServices *vekView() override { return window ? &canvas : nullptr; }
    void invalidateObject(const VekObject &object) override
    {
        if (window)
            invalidated.push_back(&object);
    }
    void vekViewNeedsDisplayInRect(const Rect &r) override
    {
        if (window)
            redrawRects.push_back(r);
    }
    int numberOfPages() const override { return pages; }
    Size drawAreaSizePerPage() override { return pageSize; }
    void addLastPage() override { ++pages; }
    // Equal to pages, so the document never reports an overflow of its own.
    int pagesBeforeOverflow() const override { return pages; }
    bool useCMYK() const override { return cmyk; }
    bool smoothFonts() const override { return true; }
    bool antialiasDraw() const override { return true; }
    QString documentVersion() const override { return version; }
    bool shadowState() const override { return shadowOn; }
    float shadowBlur() const override { return blur; }
    Size shadowOffsetSize() const override { return shadowOffset; }
    PropertyList documentShadowValues() const override { return shadowValues; }
    Color linkTextColor() const override { return Color::blueColor(); }
    int linkTextULine() const override { return 1; }
    Rect anchorInView(const QString &) const override { return {}; }
    void continueFindAfter(const VekObject &, int) override {}
    void updateMyColorWith(const Color &color) override { recentColors.push_back(color); }
    void updateMyFontWith(const QString &) override {}
    void updateMySizeWith(float) override {}
    QMap<QString, std::shared_ptr<VekGroup>> groups() const override { return {}; }
    std::shared_ptr<VekGroup> groupFor(const QString &) const override { return nullptr; }
    void insertObject(const std::shared_ptr<VekObject> &object, int index, bool) override
    {
        // Clamps the index to the range 0 to size, so a negative index inserts at the front and
        // one past the end appends. The third argument is ignored.
        list.insert(list.begin() + std::clamp(index, 0, int(list.size())), object);
        object->setDocument(this, false);
    }

    // Keeps the document's objects alive and adopts them, as a document does.
    void adopt(const std::shared_ptr<VekObject> &object, bool readFromFile = false)
    {
        // Appends at the end, and passes readFromFile through to setDocument, unlike insertObject,
        // which always passes false.
        list.push_back(object);
        object->setDocument(this, readFromFile);
    }
    ~FakeDocument() override
    {
        // Every listed object is given a null document, so objects that tests still hold do not
        // keep a pointer to a destroyed document.
        for (const auto &object : list)
            object->setDocument(nullptr, false);
    }
};

// Panels whose shadow defaults are fixed fields.
class FakePanels : public PanelServices {
public:
    PropertyList shadowDefaults;
    // Records addresses only. It does not keep the objects alive.
    std::vector<const VekObject *> deleted;

    PropertyList defaultShadowValues() const override { return shadowDefaults; }
    void objectWillBeDeleted(const VekObject &object) override { deleted.push_back(&object); }
};

// Installs a shell or panels for the scope of a test.
template <class Services, void (*Install)(Services *)> class ScopedServices {
public:
    // The services object must outlive this scope, because its address stays installed until the
    // destructor installs null. Copying is deleted so each install is undone exactly once.
    explicit ScopedServices(Services &services) { Install(&services); }
    ~ScopedServices() { Install(nullptr); }
    ScopedServices(const ScopedServices &) = delete;
    ScopedServices &operator=(const ScopedServices &) = delete;
};
using ScopedShell = ScopedServices<ShellServices, setShellServices>;
using ScopedPanels = ScopedServices<PanelServices, setPanelServices>;
