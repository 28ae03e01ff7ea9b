// Placing document pages on paper for printing and PDF export.
#include "canvas/paper_pages.h"

#include "canvas/document_renderer.h"
#include "canvas/page_headers.h"
#include "document/vek_document.h"
#include "model/services/canvas_services.h"
#include "platform/graphics/graphics_context.h"

#include <algorithm>
#include <cmath>

// Meant to put a page's top left on contentOrigin: for page 3 with a page height of 1000, canvas y
// 2000 is shifted by −2000, scaled, then moved to contentOrigin.
AffineTransform PaperLayout::canvasToPaper(int page) const
{
    AffineTransform t;
    t.translateXBy(contentOrigin.x, contentOrigin.y);
    t.scaleBy(scale);
    t.translateXBy(0, -float(page - 1) * this->page.height);
    return t;
}

Rect PaperLayout::paperRectInPdf(int page, const Rect &canvasRect) const
{
    const AffineTransform t = canvasToPaper(page);
    const Point topLeft = t.transformPoint(canvasRect.origin);
    const Point bottomRight = t.transformPoint(Point(canvasRect.maxX(), canvasRect.maxY()));
    // The PDF's y runs up, so the rectangle's bottom is measured from the paper's bottom: paper
    // height 842 and a bottom at 792 give y 50.
    return Rect(topLeft.x, paper.height - bottomRight.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
}

PaperLayout paperLayoutFor(VekDocument &document, bool shrinkToFit)
{
    const PrintInfo &info = document.printInfo();
    PaperLayout layout;
    layout.paper = info.orientedPaperSize();
    layout.page = document.drawAreaSizePerPage();
    // A scaling factor below 0.01, zero and negative ones included, falls back to 1.
    layout.scale = info.scalingFactor >= 0.01f ? info.scalingFactor : 1.0f;
    const float inside = info.leftMargin + info.rightMargin, tall = info.topMargin + info.bottomMargin;
    const Size room = document.drawAreaSizePerPaper();
    // The test compares document pixels with the drawing area per paper; the factor itself is the
    // smaller of the width and height ratios of the paper inside the margins to the scaled page.
    if (shrinkToFit && (layout.page.width > room.width || layout.page.height > room.height)) {
        const float fit = std::min((layout.paper.width - inside) / (layout.page.width * layout.scale),
                                   (layout.paper.height - tall) / (layout.page.height * layout.scale));
        // The scale is cut down to whole hundredths and kept at least 0.01: fit 0.8765 at scale 1
        // gives 0.87.
        layout.scale = std::max(0.01f, float(std::floor(100.0 * fit * layout.scale) * 0.01));
    }
    const Size onPaper{layout.page.width * layout.scale, layout.page.height * layout.scale};
    const float left = info.horizontallyCentered ? (layout.paper.width - onPaper.width) / 2 : info.leftMargin;
    const float bottom = info.verticallyCentered ? (layout.paper.height - onPaper.height) / 2 : info.bottomMargin;
    // y runs down here, so the top is the paper height less the bottom margin less the page's
    // height on paper: 842 − 36 − 700 gives 106.
    layout.contentOrigin = Point(left, layout.paper.height - bottom - onPaper.height);
    return layout;
}

void drawPageOnPaper(VekDocument &document, CanvasServices &view, const PaperLayout &layout, int page,
                     const QString &displayName, const SpatialIndex *index)
{
    GraphicsContext *context = GraphicsContext::current();
    // Without a current graphics context nothing is drawn.
    if (!context)
        return;
    const Rect pageRect = view.rectForPage(page);
    {
        // The saver's scope ends before the header and footer are drawn, so neither the page clip
        // nor the canvas transform applies to them.
        GraphicsStateSaver saver(*context);
        context->concat(layout.canvasToPaper(page));
        context->clipRect(pageRect);
        RenderRequest request;
        request.dirty = pageRect;
        request.index = index;
        drawDocumentPages(document, view, request);
    }

    // layout.page is in document pixels, the same units the scale below turns into points.
    const auto furniture = pageFurnitureFor(document, page, view.numberOfPages(), layout.page, displayName);
    if (!furniture)
        return;
    // Header and footer scale with the page, from its top left corner.
    GraphicsStateSaver saver(*context);
    // Unlike canvasToPaper there is no page offset, since the furniture's positions are relative
    // to the page's own top left.
    AffineTransform toPage;
    toPage.translateXBy(layout.contentOrigin.x, layout.contentOrigin.y);
    toPage.scaleBy(layout.scale);
    context->concat(toPage);
    drawPageFurniture(*furniture, Point());
}
