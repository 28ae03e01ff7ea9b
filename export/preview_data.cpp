// Making the stored previews of a document.
#include "export/preview_data.h"

#include "canvas/document_renderer.h"
#include "canvas/offscreen_canvas.h"
#include "canvas/offscreen_images.h"
#include "document/document_previews.h"
#include "document/vek_document.h"
#include "platform/graphics/graphics_context.h"
#include "platform/image/image_file.h"
#include "platform/pdf/pdf_output.h"
#include "toolkit/color_shows.h"

#include <algorithm>

QByteArray createPngDataForQuickLookThumbnail(VekDocument &document)
{
    OffscreenCanvas canvas(document);
    CanvasImageRequest request;
    request.rect = canvas.rectForPage(1);
    request.opaque = true;
    request.keepRGB = true;
    const Image image = imageWithinRect(document, request);
    // An invalid image gives empty data rather than an empty PNG.
    return image.isValid() ? encodeBitmap(image.bitmap(), BitmapCodec::Png) : QByteArray();
}

QByteArray VekPDFRepresentation(VekDocument &document)
{
    OffscreenCanvas canvas(document);
    OffscreenCanvasScope scope(document, canvas);
    // False is the same CMYK flag pdf_export passes useCMYK() to, so the preview stays RGB.
    PdfOutput output(document.drawAreaSizePerPage(), false);
    {
        GraphicsContext::Scope current(output.context());
        for (int page = 1; page <= document.numberOfPages(); ++page) {
            if (page > 1)
                output.newPage();
            // Scale 1 maps canvas points one to one onto the PDF page.
            drawPreviewPage(document, canvas, output.context(), page, 1);
        }
    }
    return output.finish();
}

Color opaquePageBackground(const OffscreenCanvas &canvas)
{
    const Color color = canvas.backgroundColor();
    // For example, a background at alpha 0.5 that shows comes out at alpha 1, and one that does
    // not show gives white.
    return colorShows(color.alphaComponent()) ? color.colorWithAlphaComponent(1) : Color::whiteColor();
}

void drawPreviewPage(VekDocument &document, OffscreenCanvas &canvas, GraphicsContext &context, int page, float scale)
{
    const Rect pageRect = canvas.rectForPage(page);
    // The saver restores the transform and clip after the page, so calls for successive pages on
    // one context do not pile up.
    GraphicsStateSaver saver(context);
    AffineTransform toPage;
    toPage.scaleXBy(scale, scale);
    // A canvas point p lands at (p − page origin) × scale, so page 2, whose rectangle starts one
    // page height down, is drawn from y 0.
    toPage.translateXBy(-pageRect.origin.x, -pageRect.origin.y);
    context.concat(toPage);
    context.clipRect(pageRect);
    // Under the renderer's own fill of a translucent background, which then changes nothing.
    context.setFillColor(opaquePageBackground(canvas));
    context.fillRect(pageRect);
    RenderRequest request;
    // Limiting the dirty rectangle to the page restricts the redraw to this page.
    request.dirty = pageRect;
    request.drawingOpaque = true;
    drawDocumentPages(document, canvas, request);
}

QByteArray bitmapPagesPdfData(VekDocument &document, float maxSide)
{
    CanvasImageRequest request;
    request.opaque = true;
    request.keepRGB = true;
    // No rectangle is set, so the image covers the whole document, and each page is cut out of it
    // below.
    const Image image = imageWithinRect(document, request);
    if (!image.isValid())
        return {};
    const QImage pixels = image.bitmap().toQImage();
    const Size page = document.drawAreaSizePerPage();
    Size out = page;
    // For example, a 600×900 page with maxSide 800 is taller than wide and becomes 533.3×800,
    // while a 500×700 page keeps its size.
    if (std::max(page.width, page.height) > maxSide)
        out = page.width < page.height ? Size(page.width * maxSide / page.height, maxSide)
                                       : Size(maxSide, page.height * maxSide / page.width);
    PdfOutput output(out, false);
    {
        GraphicsContext &context = output.context();
        context.setImageInterpolation(ImageInterpolation::High);
        for (int i = 1; i <= document.numberOfPages(); ++i) {
            if (i > 1)
                output.newPage();
            // The source rectangle for page i starts (i − 1) page heights down, taking the image
            // as the pages stacked top to bottom.
            context.drawImage(pixels, Rect(0, 0, out.width, out.height),
                              Rect(0, float(i - 1) * page.height, page.width, page.height),
                              CompositingOperation::SourceOver, 1.0f);
        }
    }
    return output.finish();
}

QByteArray previewPdfData(VekDocument &document)
{
    // With 3 pages the vector path is still taken, and a 4th page switches the whole preview to
    // bitmaps.
    return document.numberOfPages() <= 3 ? VekPDFRepresentation(document) : bitmapPagesPdfData(document, 800);
}

void installDocumentPreviewMakers()
{
    setDocumentPreviewMakers({createPngDataForQuickLookThumbnail, previewPdfData});
}
