// Finishing a PDF that Qt's writer made, without a general PDF library: every page gets its
// exact size and compacted contents, and the information dictionary its entries. Qt writes
// a plain file (one cross-reference table, every object in it, a page's contents one
// deflated stream), so each object is copied as it came except the few rewritten; for a PDF
// that needs more (links, CMYK colours, placed PDF pages) the QPDF passes finish it. Before
// either finishing, the stand-ins for JPEG files and glyph spans are resolved the same way.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

class PdfPictureStandIns;
class PdfTextSpans;

// The finished file: pages of pageWidth x pageHeight points keeping their top edge, each
// page's contents compacted (pdf_content_compaction.h), and the information entries set (an
// empty value removes one). Nothing when the file is not laid out as Qt writes it.
std::optional<QByteArray> finishQtPdf(const QByteArray &qtPdf, double pageWidth, double pageHeight,
                                      const QMap<QString, QString> &info);

// Qt's PDF with the stand-ins of the drawing resolved, every other object as it came, laid
// out as Qt lays out its files: each image object that stands in for a picture
// (pdf_picture_stand_ins.h) replaced by the picture (pdf_image_objects.h), a soft mask it
// needs added after Qt's objects (a group's stand-in becomes a form, the group's content cut
// out of its page into a transparency group added likewise, pdf_group_resolution.h), the
// glyph-span markers in the pages' contents (pdf_text_spans.h) by marked-content spans with
// their characters, and the soft masks Qt gives gradients with transparent stops made to
// mask by the stops' opacities (Qt's own mask lets the whole gradient through opaque).
// Either table may be null. Nothing when the file is not laid out as Qt writes it.
std::optional<QByteArray> resolveQtPdfStandIns(const QByteArray &qtPdf, const PdfPictureStandIns *pictures,
                                               const PdfTextSpans *spans);
// Whether Qt's PDF has gradient soft masks for resolveQtPdfStandIns to mend.
bool qtPdfHasGradientSoftMasks(const QByteArray &qtPdf);
