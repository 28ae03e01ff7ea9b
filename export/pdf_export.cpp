// Writing documents, areas and selections as PDF.
#include "export/pdf_export.h"

#include "canvas/offscreen_canvas.h"
#include "canvas/paper_pages.h"
#include "canvas/spatial_index.h"
#include "document/vek_document.h"
#include "export/pdf_links.h"
#include "export/pdfx_conversion.h"
#include "platform/foundation/file_writing.h"
#include "platform/graphics/graphics_context.h"
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_output.h"
#include "toolkit/text_extensions.h"

#include <algorithm>

QMap<QString, QString> pdfInfoFor(VekDocument &document)
{
    QMap<QString, QString> info;
    if (!document.author().isEmpty())
        info.insert(QStringLiteral("Author"), document.author());
    if (!document.title().isEmpty())
        info.insert(QStringLiteral("Title"), document.title());
    if (!document.subject().isEmpty())
        info.insert(QStringLiteral("Subject"), document.subject());
    // Spaces around the commas are stripped and empty items (from doubled or trailing commas) are
    // dropped before joining, so keywords of only commas or spaces add no entry.
    QStringList keywords = StripSpacesOfCommaSeparatedString(document.keywords()).split(QLatin1Char(','));
    keywords.removeAll(QString());
    if (!keywords.isEmpty())
        info.insert(QStringLiteral("Keywords"), keywords.join(QStringLiteral(", ")));
    // The map is never empty: with nothing set, both keys come back with empty values.
    if (info.isEmpty())
        return {{QStringLiteral("Creator"), QString()}, {QStringLiteral("Title"), QString()}};
    info.insert(QStringLiteral("Creator"), QStringLiteral("Vekanto"));
    // Title is always present, even if empty, so a document with only an author still carries a
    // Title key.
    if (!info.contains(QStringLiteral("Title")))
        info.insert(QStringLiteral("Title"), QString());
    return info;
}

QByteArray currentDocumentAsPDF(VekDocument &document, int page, const QString &displayName, QString *error)
{
    OffscreenCanvas canvas(document);
    OffscreenCanvasScope scope(document, canvas);
    const PaperLayout layout = paperLayoutFor(document, true);
    const int count = document.numberOfPages();
    // A page number above the count is clamped to the last page, and 0 or a negative number means
    // all pages. For example, with 4 pages, page 7 gives first = last = 4 and page 0 gives pages 1
    // to 4.
    const int first = page > 0 ? std::min(page, count) : 1;
    const int last = page > 0 ? first : count;

    PdfOutput output(layout.paper, document.useCMYK());
    // Each page asks for its own objects once: cells of a page keep each object in a cell or
    // two, where the window's small cells held a page-sized text box in dozens.
    SpatialIndex index(document, std::max(layout.page.width, layout.page.height));
    index.refresh();
    {
        GraphicsContext::Scope current(output.context());
        for (int p = first; p <= last; ++p) {
            // The output already holds one page, so a new page is added only before the second and
            // later ones.
            if (p > first)
                output.newPage();
            drawPageOnPaper(document, canvas, layout, p, displayName, &index);
        }
    }
    // The links are placed once the pages exist: where a box's text was printed can differ
    // from its layout at page breaks. Reading the pages costs a write, so only with links.
    if (documentHasTextLinks(document))
        output.setLinkPlacer([&](const QByteArray &pages) {
            const std::shared_ptr<PdfDocument> printed = PdfDocument::openData(pages);
            return linkAnnotationsFor(document, layout, first, last, printed.get());
        });
    output.setInfo(pdfInfoFor(document));
    return output.finish(error);
}

QByteArray areaAsPDF(VekDocument &document, const ExportSelection &selection, QString *error)
{
    // An empty area gives empty data, which saveAsPdf takes as failure.
    if (selection.area.isEmpty()) {
        if (error)
            *error = QStringLiteral("the area is empty");
        return {};
    }
    // The PDF page is exactly the area's size, and the document's CMYK setting decides the colour
    // space.
    PdfOutput output(selection.area.size, document.useCMYK());
    {
        GraphicsContext::Scope current(output.context());
        drawDocumentArea(document, selection, false, false);
    }
    return output.finish(error);
}

bool saveAsPdf(VekDocument &document, const QString &path, const ExportSelection &selection, int flattenResolution,
               const QString &displayName, QString *error, QString *warning)
{
    // An empty path returns false without setting *error.
    if (path.isEmpty())
        return false;
    // Only a whole-document selection gets pages, headers and metadata; any other selection is
    // drawn as a single page of its area.
    const QByteArray pdf = selection.isWholeDocument() ? currentDocumentAsPDF(document, 0, displayName, error)
                                                       : areaAsPDF(document, selection, error);
    if (pdf.isEmpty())
        return false;
    // The conversion reads the PDF and writes path itself, so success returns at once without the
    // plain write below.
    if (flattenResolution > 0) {
        QString why;
        // The PDF/X title falls back to the display name when the document has no title.
        if (convertToPdfX3(pdf, path, flattenResolution, document.title().isEmpty() ? displayName : document.title(),
                           &why))
            return true;
        // The reason goes to *warning rather than *error, because the plain PDF is still written
        // next.
        if (warning)
            *warning = why;
    }
    // This is reached with no flattening or after a failed conversion.
    return writeWholeFile(path, pdf, error, FileSync::Cached);
}
