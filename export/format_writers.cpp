// The writer of each format that draws an area of a document.
#include "export/format_writers.h"

#include "canvas/offscreen_images.h"
#include "document/vek_document.h"
#include "export/bitmap_export.h"
#include "export/eps_export.h"
#include "export/export_dispatch.h"
#include "export/file_formats.h"
#include "export/pdf_export.h"
#include "export/svg_export.h"

#include <algorithm>
#include <cmath>

namespace {

// The request's clip flag becomes the selection's selectedOnly.
ExportSelection selectionOf(const ExportRequest &request)
{
    return ExportSelection{request.area, request.objects, request.clip};
}

CanvasImageRequest imageRequestFor(const ExportRequest &request)
{
    CanvasImageRequest image;
    image.rect = request.area;
    // Without transparency white is under the drawing unless a colour is asked for.
    image.opaque = !fileFormatRow(request.format).transparent && request.background.alpha() == 0;
    // Both the path clip and the copied drawing follow the selection-only flag.
    image.pathClip = request.clip;
    image.drawingToCopy = request.clip;
    image.selected = request.objects;
    image.scale = request.pixelsPerPoint;
    image.pixels = request.pixels;
    image.fill = request.background;
    // Pages, as the whole document or one page a file, show their headers and footers as printed.
    image.pageHeaders = !request.clip && request.objects.empty() && (request.area.isEmpty() || request.onePage);
    image.displayName = request.displayName;
    image.index = request.index;
    return image;
}

// The size in points a file gives an image of `pixels` drawn on `grid`: more pixels a point
// than one make the resolution they draw at; otherwise other document resolutions than 72
// keep the pixels and give the file that resolution.
Size filePointSize(VekDocument &document, QSize pixels, const PixelGrid &grid)
{
    const Size size(float(pixels.width()), float(pixels.height()));
    // Drawn at 2 pixels a point, 200 × 100 pixels give a point size of 100 × 50.
    if (grid.scaleX != 1 || grid.scaleY != 1)
        return Size(float(size.width / grid.scaleX), float(size.height / grid.scaleY));
    // At 72 the pixel count is already the point size.
    if (document.resolution() == 72)
        return size;
    const Size converted = VekDocument::convertDefaultSizeToResolution(size, document.resolution());
    // A conversion that comes out non-positive keeps the pixel size instead.
    return converted.width > 0 && converted.height > 0 ? Size(std::round(converted.width), std::round(converted.height))
                                                       : size;
}

// Also used by writePng when its saver gives no reason.
const QString ImageTooLarge = QStringLiteral("the image is empty or larger than the memory there is for it");

}   // namespace

// Passes the PDF/X-3 resolution and the name for headers, so only this writer can fill *warning.
bool writePdf(VekDocument &document, const ExportRequest &request, QString *error, QString *warning)
{
    return saveAsPdf(document, request.path, selectionOf(request), request.flattenResolution, request.displayName,
                     error, warning);
}

bool writeEps(VekDocument &document, const ExportRequest &request, QString *error, QString *)
{
    return saveAsEps(document, request.path, selectionOf(request), error);
}

// The area goes through as it is, empty included. The clip flag plays no part here, and an empty
// object list means every object of the document.
bool writeEpsPaths(VekDocument &document, const ExportRequest &request, QString *error, QString *)
{
    return savePathsAsEps(document, request.path, request.area,
                          request.objects.empty() ? document.objects() : request.objects, error);
}

bool writeSvg(VekDocument &document, const ExportRequest &request, QString *error, QString *)
{
    // The flag passed is the inverse of textAsOutlines.
    return saveAsSvg(document, request.path, selectionOf(request), !request.textAsOutlines, error);
}

// Each row that uses this writer (and PNG, through writePng) sets encodeImage, so the call below
// has an encoder to call.
bool writeBitmap(VekDocument &document, const ExportRequest &request, QString *error, QString *)
{
    const FileFormatRow &row = fileFormatRow(request.format);
    const CanvasImageRequest imageRequest = imageRequestFor(request);
    Image image = imageWithinRect(document, imageRequest);
    if (!image.isValid()) {
        if (error)
            *error = ImageTooLarge;
        return false;
    }
    // Rows with a resolution get the point size stored in the bitmap, so the file records how
    // large a pixel is. The image is rebuilt only when that size differs; ICNS keeps its size
    // untouched.
    if (row.resolution) {
        BitmapRep bitmap = image.bitmap();
        const QSize pixels(bitmap.pixelsWide(), bitmap.pixelsHigh());
        const Size size = filePointSize(document, pixels, canvasImageGrid(document, imageRequest));
        if (!(size == image.size())) {
            bitmap.setSize(size);
            image = Image(bitmap);
        }
    }
    QString why;
    const bool ok = row.encodeImage(image, request, &why);
    if (!ok && error)
        *error = why.isEmpty() ? QStringLiteral("the image could not be written") : why;
    return ok;
}

bool writePng(VekDocument &document, const ExportRequest &request, QString *error, QString *warning)
{
    // Selection clips and CMYK documents take the whole-image path. Other PNGs go to
    // saveCanvasImageAsPng, which asks the lambda for the point size of the pixels it produced.
    if (request.clip || document.useCMYK())
        return writeBitmap(document, request, error, warning);
    const CanvasImageRequest imageRequest = imageRequestFor(request);
    // The grid is computed once; the lambda holds it by reference for the duration of the call.
    const PixelGrid grid = canvasImageGrid(document, imageRequest);
    QString why;
    const bool ok = saveCanvasImageAsPng(
        document, imageRequest, request.path, [&](QSize pixels) { return filePointSize(document, pixels, grid); },
        &why);
    if (!ok && error)
        *error = why.isEmpty() ? ImageTooLarge : why;
    return ok;
}

bool encodePng(const Image &image, const ExportRequest &request, QString *error)
{
    return saveAsPng(image, request.path, error);
}

bool encodeJpeg(const Image &image, const ExportRequest &request, QString *error)
{
    // A factor below 0.1 is raised to 0.1, so 0.05 writes as 0.1. The last flag is what separates
    // this from JPEG 2000.
    return saveAsJpeg(image, request.path, std::max(0.1f, request.compressionFactor), false, error);
}

bool encodeJpeg2000(const Image &image, const ExportRequest &request, QString *error)
{
    return saveAsJpeg(image, request.path, std::max(0.1f, request.compressionFactor), true, error);
}

bool encodeTiff(const Image &image, const ExportRequest &request, QString *error)
{
    return saveAsTiff(image, request.path, error);
}

bool encodeIcns(const Image &image, const ExportRequest &request, QString *error)
{
    return saveImageAsIcns(image, request.path, error);
}
