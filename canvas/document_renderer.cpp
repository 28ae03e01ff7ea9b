// The page loop of the canvas: backgrounds, then objects back to front with clip paths,
// repetition on pages and shadows.
#include "canvas/document_renderer.h"

#include "canvas/drawing_page.h"
#include "canvas/spatial_index.h"

#include "document/vek_document.h"
#include "model/object_drawing.h"
#include "model/services/canvas_services.h"
#include "model/vek_group.h"
#include "model/vek_obj_path.h"
#include "model/vek_object.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/recording_paint_device.h"
#include "platform/pdf/pdf_document.h"
#include "platform/text/attributed_string.h"
#include "toolkit/cmyk_color.h"
#include "toolkit/color_shows.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace {

// A path with text along it or arrow heads, which the redraw area's clip must not cut.
bool drawsTextOrArrowsAlongPath(const VekObject &object)
{
    const auto *path = dynamic_cast<const VekObjPath *>(&object);
    return path && (path->attStringForPath() || path->hasArrow());
}

void drawPageBackground(VekDocument &document, GraphicsContext &context, int page, const Rect &pageRect)
{
    // The image covers the whole canvas, all pages, one point a pixel.
    if (document.backgroundImage().isValid()) {
        document.backgroundImage().drawInRect(context, pageRect, pageRect);
        return;
    }
    const auto &pdf = document.backgroundPDF();
    const auto &pages = document.bgPDFPages();
    if (!pdf || page > int(pages.size()))
        return;
    const int shown = pages[size_t(page - 1)];
    if (shown < 1 || shown > pdf->pageCount())
        return;
    Image pdfPage(pdf->pageSize(shown - 1));
    pdfPage.addRepresentation(ImageRep(pdf, shown - 1));
    GraphicsStateSaver saver(context);
    context.setImageInterpolation(ImageInterpolation::High);
    pdfPage.drawInRect(context, pageRect);
}

// The area an object is clipped to on a page: its redraw area, or its place on this page
// for a repeating object, cut to the dirty rectangle when that is smaller than the page.
Rect wholeRedrawArea(const VekObject &object, int page, const Rect &pageRect)
{
    return object.repeats() ? insetRect(object.boundsOnPage(page, pageRect), -3.0f, -3.0f) : object.boundsToRedraw();
}
Rect redrawArea(const VekObject &object, int page, const Rect &pageRect, const Rect &dirty)
{
    const Rect area = wholeRedrawArea(object, page, pageRect);
    if (dirty.width() < pageRect.width() || dirty.height() < pageRect.height())
        return intersectionRect(area, dirty);
    return area;
}

void setObjectShadow(GraphicsContext &context, VekDocument &document, const VekObject &object)
{
    const std::optional<CastShadow> shadow = object.castShadow(&document);
    if (!shadow)
        return;
    const Color color = object.hasOwnShadow() ? object.ownShadowColor() : document.shadowColor();
    context.setShadow(Shadow{shadow->offset.width, shadow->offset.height, shadow->blur, color});
}

// Where an object's drawing can show. Pixels take the redraw area; vector output only what
// the object paints, since a clipped drawing still lies in the page's content, where text
// extraction and search would find a box of the next page.
Rect reachOf(const VekObject &object, bool pixelOutput)
{
    return pixelOutput ? unionRect(object.drawingBounds(), object.boundsToRedraw()) : object.paintedBounds();
}

// The first page an ordinary object's drawing bounds meet, 0 for none: it is drawn there once.
int firstPageMeeting(const CanvasServices &view, int pageCount, const Rect &bounds)
{
    for (int page = view.pageIncludingPoint({bounds.minX(), bounds.minY()}); page <= pageCount; ++page) {
        const Rect pageRect = view.rectForPage(page);
        if (intersectsRect(bounds, pageRect))
            return page;
        if (pageRect.minY() > bounds.maxY())
            break;
    }
    return 0;
}

// The names a recording keeps an object's drawing on a page under (recording_paint_device.h):
// the groups it belongs to, outermost first, then the object on that page.
QStringList recordingGroupsOf(const VekDocument &document, const VekObject &object, int page)
{
    QStringList names;
    QSet<QString> passed;   // parent chains in files can loop
    for (QString id = object.groupID(); !id.isEmpty() && !passed.contains(id);) {
        passed.insert(id);
        names.prepend(QStringLiteral("group ") + id);
        const std::shared_ptr<VekGroup> group = document.groupFor(id);
        id = group ? group->parentID() : QString();
    }
    names << QStringLiteral("object %1 on page %2").arg(quintptr(&object)).arg(page);
    return names;
}

// One object to draw on one page in a drawing of the document's pages.
struct ClippedObjectDrawing {
    GraphicsContext &context;
    VekDocument &document;
    CanvasServices &view;
    const RenderRequest &request;
    std::shared_ptr<VekObject> object;
    std::shared_ptr<VekObject> clipObject;   // the clip path behind the object, or null
    int page;
    Rect pageRect;
};

// Draws an object, clipped by the clip path behind it when there is one, on a page.
void drawClippedObject(const ClippedObjectDrawing &drawing)
{
    GraphicsContext &context = drawing.context;
    VekDocument &document = drawing.document;
    CanvasServices &view = drawing.view;
    const RenderRequest &request = drawing.request;
    const std::shared_ptr<VekObject> &object = drawing.object;
    const std::shared_ptr<VekObject> &clipObject = drawing.clipObject;
    const int page = drawing.page;
    const Rect &pageRect = drawing.pageRect;
    // Vector output keeps what an object (and its clip path) draws together, in its groups.
    std::optional<RecordingGroup> grouping;
    if (context.hasFeature(OutputFeature::KeepsVectors))
        grouping.emplace(recordingGroupsOf(document, *object, page));
    GraphicsStateSaver saver(context);
    Rect area = redrawArea(clipObject ? *clipObject : *object, page, pageRect, request.dirty);
    if (clipObject) {
        const Rect clipArea = redrawArea(*object, page, pageRect, request.dirty);
        BezierPath clip = clipObject->bezierPathOnPage(page, pageRect);
        clip.setWindingRule(clipObject->fillRule() == 1 ? EvenOddWindingRule : NonZeroWindingRule);
        if (!clipObject->repeats())
            drawObject(*clipObject, &view, false);
        else
            drawObjectOnPage(*clipObject, &view, false, page, pageRect);
        if (clipObject->clipType() == ClipKind::Outside) {
            // Outside the path: a rectangle around both with the path cut out of it. The
            // rectangle is not cut to the dirty one: a part of the object outside it may cast
            // a shadow into it.
            const Rect around = unionRect(wholeRedrawArea(*object, page, pageRect), clip.bounds());
            BezierPath outside = BezierPath::bezierPathWithRect(around);
            outside.appendBezierPath(clip);
            outside.setWindingRule(EvenOddWindingRule);
            context.addClip(outside);
        } else {
            context.addClip(clip);
        }
        area = clipArea;
    }

    setObjectShadow(context, document, *object);
    // On screen the redraw area limits the work; vector output draws each object whole
    // anyway, and a clip per object would only make the file larger.
    if (!context.hasFeature(OutputFeature::KeepsVectors) && !context.shadow() && !clipObject
        && !drawsTextOrArrowsAlongPath(*object) && object->lineDrawPattern() == LineDrawPattern::Plain)
        context.clipRect(area);
    const bool selected = request.showSelection && context.showsSelection() && request.selected
                          && request.selected(*object);
    if (!object->repeats() && object->kind() != ObjectKind::Format)
        drawObject(*object, &view, selected);
    else
        drawObjectOnPage(*object, &view, selected, page, pageRect);
}

}   // namespace

Color canvasBackgroundColor(const VekDocument &document)
{
    const Color color = document.backgroundColor();
    return document.useCMYK() ? cmykColor(color) : color;
}

void drawDocumentPages(VekDocument &document, CanvasServices &view, const RenderRequest &request)
{
    GraphicsContext *context = GraphicsContext::current();
    if (!context)
        return;

    Color background = view.backgroundColor();
    if (!colorShows(background.alphaComponent()) && request.drawingOpaque)
        background = Color::whiteColor();
    if (colorShows(background.alphaComponent()) && !request.drawingToCopy) {
        GraphicsStateSaver saver(*context);
        if (request.backgroundClip)
            context->addClip(*request.backgroundClip);
        context->setFillColor(background);
        context->fillRect(request.dirty);
    }

    std::vector<std::shared_ptr<VekObject>> candidates;
    if (request.index)
        candidates = request.index->objectsToDraw(request.dirty);
    const auto &source = request.index ? candidates : document.objects();
    std::vector<std::shared_ptr<VekObject>> list;
    for (const auto &object : source)
        if (!request.drawSelectedOnly || (request.selected && request.selected(*object)))
            list.push_back(object);
    if (request.drawSelectedOnly && list.empty())
        return;

    const bool showsSelection = context->showsSelection();
    const bool backgroundHidden = request.backgroundHidden || view.backgroundHidden();
    struct Page {
        int number;
        Rect rect;
    };
    std::vector<Page> pages;   // those meeting the dirty rectangle: the pages run down the canvas
    for (int page = std::max(1, view.pageIncludingPoint({request.dirty.minX(), request.dirty.minY()}));
         page <= document.numberOfPages(); ++page) {
        const Rect pageRect = view.rectForPage(page);
        if (pageRect.minY() > request.dirty.maxY())
            break;
        if (intersectsRect(pageRect, request.dirty))
            pages.push_back({page, pageRect});
    }
    const auto setPage = [&](int page) { setDrawingPageOnThisThread(page); };
    // Each page's background, and on screen what lies over it (grid, page frame), under
    // every object.
    for (const Page &page : pages) {
        setPage(page.number);
        if (!backgroundHidden && !request.drawingToCopy) {
            GraphicsStateSaver saver(*context);
            if (request.backgroundClip)
                context->addClip(*request.backgroundClip);
            drawPageBackground(document, *context, page.number, page.rect);
        }
        if (request.drawOverBackground && showsSelection)
            request.drawOverBackground(page.number, page.rect);
    }

    // Objects back to front across all pages, so that an object reaching over a page's edge
    // stays in front of the objects behind it on the next page. Whether an object is drawn
    // depends on its whole area (shadow included) meeting the dirty rectangle, never on
    // which pages the rectangle meets, so any part of the canvas comes out as in a drawing
    // of the whole (tiles, dirty rectangles).
    const int pageCount = document.numberOfPages();
    const bool pixelOutput = !context->hasFeature(OutputFeature::KeepsVectors);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        // A clip path clips the object just in front of it, which then takes its place; the
        // clip path's repetition decides the pages of both.
        std::shared_ptr<VekObject> clipObject;
        std::shared_ptr<VekObject> object = *it;
        if (isClip(object->clipType()) && object->hasEditablePath() && std::next(it) != list.rend()) {
            clipObject = object;
            object = *++it;
        }
        const VekObject &placed = clipObject ? *clipObject : *object;
        const Rect drawing = placed.drawingBounds();
        Rect reach = reachOf(placed, pixelOutput);
        if (clipObject)
            reach = unionRect(reach, reachOf(*object, pixelOutput));
        if (!placed.repeats()) {
            const int page = intersectsRect(reach, request.dirty) ? firstPageMeeting(view, pageCount, drawing) : 0;
            if (page == 0)
                continue;
            setPage(page);
            drawClippedObject({.context = *context,
                               .document = document,
                               .view = view,
                               .request = request,
                               .object = object,
                               .clipObject = clipObject,
                               .page = page,
                               .pageRect = view.rectForPage(page)});
            continue;
        }
        // A repeating object's area on each page grows by what its redraw area adds to it.
        const float grow = std::max(reach.width() - drawing.width(), reach.height() - drawing.height());
        for (int page = 1; page <= pageCount; ++page) {
            const Rect pageRect = view.rectForPage(page);
            if (!intersectsRect(insetRect(placed.boundsOnPage(page, pageRect), -grow, -grow), request.dirty))
                continue;
            setPage(page);
            drawClippedObject({.context = *context,
                               .document = document,
                               .view = view,
                               .request = request,
                               .object = object,
                               .clipObject = clipObject,
                               .page = page,
                               .pageRect = pageRect});
        }
    }
    if (request.drawOverObjects)
        for (const Page &page : pages) {
            setPage(page.number);
            request.drawOverObjects(page.number, page.rect);
        }
    setDrawingPageOnThisThread(0);
}
