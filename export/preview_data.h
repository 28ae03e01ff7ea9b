// The previews a saved document may carry for the system's previewer: a PNG thumbnail of
// page 1 ("thumbdata") and a PDF of all pages ("pdfdata"), both in RGB whatever the
// document's CMYK setting, on an opaque background.
#pragma once

#include <QByteArray>

class Color;
class GraphicsContext;
class OffscreenCanvas;
class VekDocument;

// Page 1 as the canvas shows it, opaque, as PNG; empty when it cannot be made.
QByteArray createPngDataForQuickLookThumbnail(VekDocument &document);
// All pages as vectors, each page the document's page size, the background colour opaque
// (white when clear) and each page's own background PDF page from the page list.
QByteArray VekPDFRepresentation(VekDocument &document);
// All pages as bitmaps, each scaled to fit maxSide points (never enlarged).
QByteArray bitmapPagesPdfData(VekDocument &document, float maxSide);
// The preview for the file: vectors up to 3 pages, bitmaps within 800 points beyond.
QByteArray previewPdfData(VekDocument &document);
// The colour previews draw a page on: the document's background at full alpha when it shows
// (colorShows), else white.
Color opaquePageBackground(const OffscreenCanvas &canvas);
// Draws page n of the canvas's document into the context, `scale` units per point with the
// page's top left at the origin, clipped to the page, on opaquePageBackground.
void drawPreviewPage(VekDocument &document, OffscreenCanvas &canvas, GraphicsContext &context, int page, float scale);
// Lets saved documents carry these previews (the document asks through its preview makers).
void installDocumentPreviewMakers();
