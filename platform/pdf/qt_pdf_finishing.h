// Finishing a PDF that Qt's writer made, without a general PDF library: every page gets its
// exact size and compacted contents, and the information dictionary its entries. Qt writes
// a plain file (one cross-reference table, every object in it, a page's contents one
// deflated stream), so each object is copied as it came except the few rewritten; for a PDF
// that needs more (links, CMYK colours, placed PDF pages) the QPDF passes finish it.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// The finished file: pages of pageWidth x pageHeight points keeping their top edge, each
// page's contents compacted (pdf_content_compaction.h), and the information entries set (an
// empty value removes one). Nothing when the file is not laid out as Qt writes it.
std::optional<QByteArray> finishQtPdf(const QByteArray &qtPdf, double pageWidth, double pageHeight,
                                      const QMap<QString, QString> &info);
