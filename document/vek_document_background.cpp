// The document's background: an image, or the pages of a PDF with the list of which PDF
// page each document page shows.
#include "document/vek_document.h"

#include "model/services/canvas_services.h"
#include "platform/foundation/localized_strings.h"
#include "platform/image/image_file.h"
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_rewriter.h"
#include "toolkit/image_functions.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace {

// A page's shown size: its media box, turned for a rotation of 90 or 270 degrees; the size
// Poppler shows the page at when QPDF could not walk the page tree.
Size shownMediaSize(const PdfDocument &pdf, int page)
{
    const Rect media = pdf.boundsForBox(page, PdfBox::Media);
    if (!(media.width() > 0 && media.height() > 0))
        return pdf.pageSize(page);
    const int rotation = ((pdf.rotation(page) % 360) + 360) % 360;
    return rotation == 90 || rotation == 270 ? Size{media.height(), media.width()} : media.size;
}

// A one-page PDF of the image at its size in points; empty when it cannot be made.
QByteArray onePagePdfOf(const Image &image)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("image.pdf"));
    QFile file(path);
    if (!image.isValid() || !SaveImageAsPDF(image, path) || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

}   // namespace

void VekDocument::setBackgroundImage(const Image &image, const QByteArray &data, Size drawAreaSize)
{
    m_bgImage = Image();
    m_bgImageData.clear();
    if (!image.isValid())
        return;
    float resolution = 72;
    const Image atPixels = createDefaultResolutionImage(image, &resolution);
    m_bgImage = atPixels.isValid() ? atPixels : image;
    if (std::isfinite(resolution))
        setResolution(int(std::lround(resolution)));
    m_bgImageData = data;
    if (drawAreaSize == Size()) {
        // The page is the image's pixels; the paper its size in points at its resolution,
        // so that the image fills the paper.
        PrintInfo info = printInfo();
        info.paperSize = convertDefaultSizeToResolution(m_bgImage.size(), m_resolution);
        info.paperName.clear();
        info.leftMargin = info.rightMargin = info.topMargin = info.bottomMargin = 0;
        info.horizontallyCentered = info.verticallyCentered = false;
        m_printInfo = info;
        setDrawAreaSizePerPage(m_bgImage.size());
    }
    if (hasWindow())
        updateChangeCount();
}

void VekDocument::setBackgroundPDF(const std::shared_ptr<PdfDocument> &pdf, const QByteArray &data,
                                   const QString &sourcePath)
{
    if (!pdf) {
        m_bgPDF.reset();
        m_bgPDFData.clear();
        m_bgPDFPages.clear();
        return;
    }
    const int n = pdf->pageCount();
    if (n > 0) {
        // The page takes the largest page size of the PDF, rounded up to whole points.
        Size size = shownMediaSize(*pdf, 0);
        const float firstWidth = pdf->boundsForBox(0, PdfBox::Media).width();
        for (int page = 1; page < n; ++page) {
            if (pdf->boundsForBox(page, PdfBox::Media).width() == firstWidth)
                continue;
            const Size other = shownMediaSize(*pdf, page);
            size = {std::max(size.width, other.width), std::max(size.height, other.height)};
        }
        size = {std::ceil(size.width), std::ceil(size.height)};
        PrintInfo info = printInfo();
        info.paperSize = size;
        info.paperName.clear();
        info.leftMargin = info.rightMargin = info.topMargin = info.bottomMargin = 0;
        info.horizontallyCentered = info.verticallyCentered = false;
        m_printInfo = info;
        m_drawAreaSize = convertToDefaultSizeFromResolution(size, float(m_resolution));
    }
    m_bgPDF = pdf;
    m_bgPDFPages.clear();
    if (n > 0) {
        m_numPages = n;
        for (int i = 1; i <= n; ++i)
            insertBgPDFPage(i, i - 1, false);
    }
    m_bgPDFData = data;
    if (hasWindow()) {
        m_vekView->display();
        updateChangeCount();
    }
    // The document's empty metadata come from the PDF's; the title from the file's name
    // when the PDF has none.
    if (title().isEmpty()) {
        const QString pdfTitle = pdf->info(QStringLiteral("Title"));
        const QString candidate = sourcePath.isEmpty() ? QString() : QFileInfo(sourcePath).completeBaseName();
        if (!pdfTitle.isEmpty() || !candidate.isEmpty())
            m_title = pdfTitle.isEmpty() ? candidate : pdfTitle;
    }
    if (author().isEmpty() && !pdf->info(QStringLiteral("Author")).isEmpty())
        m_author = pdf->info(QStringLiteral("Author"));
    if (subject().isEmpty() && !pdf->info(QStringLiteral("Subject")).isEmpty())
        m_subject = pdf->info(QStringLiteral("Subject"));
}

void VekDocument::insertBgPDFPage(int page, int index, bool update)
{
    index = std::clamp(index, 0, int(m_bgPDFPages.size()));
    if (update)
        m_undo.registerUndoWithTarget(this, [this, index] { removeBgPDFPageAtIndex(index); });
    m_bgPDFPages.insert(m_bgPDFPages.begin() + index, page);
    if (update && hasWindow())
        m_vekView->display();
}

void VekDocument::removeBgPDFPageAtIndex(int index)
{
    if (index < 0 || index >= int(m_bgPDFPages.size()))
        return;
    const int page = m_bgPDFPages[size_t(index)];
    m_undo.registerUndoWithTarget(this, [this, page, index] { insertBgPDFPage(page, index, true); });
    m_bgPDFPages.erase(m_bgPDFPages.begin() + index);
}

void VekDocument::moveBgPDFPage(int from, int to)
{
    const int count = int(m_bgPDFPages.size());
    if (from < 0 || from >= count)
        return;
    to = std::clamp(to, 0, count - 1);
    if (from == to)
        return;
    m_undo.registerUndoWithTarget(this, [this, from, to] { moveBgPDFPage(to, from); });
    const int page = m_bgPDFPages[size_t(from)];
    m_bgPDFPages.erase(m_bgPDFPages.begin() + from);
    m_bgPDFPages.insert(m_bgPDFPages.begin() + to, page);
}

VekDocument::BackgroundState VekDocument::backgroundState() const
{
    return {m_bgImage, m_bgImageData, m_bgPDF, m_bgPDFData, m_bgPDFPages, m_numPages, m_printInfo, m_drawAreaSize};
}

void VekDocument::restoreBackground(const BackgroundState &state)
{
    m_undo.registerUndoWithTarget(this, [this, now = backgroundState()] { restoreBackground(now); });
    m_bgImage = state.image;
    m_bgImageData = state.imageData;
    m_bgPDF = state.pdf;
    m_bgPDFData = state.data;
    m_bgPDFPages = state.pages;
    m_numPages = state.numPages;
    m_printInfo = state.printInfo;
    m_drawAreaSize = state.drawAreaSize;
    if (hasWindow())
        m_vekView->updateFrame();
}

int VekDocument::numberOfPagesOfBackgroundPDF() const
{
    return m_bgPDF ? m_bgPDF->pageCount() : 0;
}

QByteArray VekDocument::backgroundPDFForPages(const std::vector<int> &pageMap) const
{
    if (!m_bgPDF || m_bgPDFData.isEmpty() || pageMap.empty())
        return {};
    PdfRewriter rewriter;
    const Size page = convertDefaultSizeToResolution(m_drawAreaSize, m_resolution);
    if (!rewriter.openData(m_bgPDFData) || !rewriter.arrangePages(pageMap, page.width, page.height))
        return {};
    return rewriter.writeToData();
}

bool VekDocument::mergeBackgroundPDF(const QByteArray &pdfData)
{
    QByteArray merged = pdfData;
    if (!pdfData.startsWith("%PDF")) {
        // An image becomes a one-page PDF of its pixels at one point a pixel.
        merged = onePagePdfOf(createDefaultResolutionImage(readImageData(pdfData), nullptr));
        if (merged.isEmpty())
            return false;
    }
    PdfRewriter addition;
    if (!addition.openData(merged) || addition.pageCount() < 1)
        return false;

    // The present background as pages in the order shown, the new pages after them. A
    // background image becomes the first of those pages, at the page's size, so that it and
    // the merged pages all show.
    QByteArray present = m_bgPDF ? m_bgPDFData : QByteArray();
    std::vector<int> shownPages = m_bgPDF ? m_bgPDFPages : std::vector<int>();
    if (!m_bgPDF && m_bgImage.isValid()) {
        Image atPageSize = m_bgImage;
        atPageSize.setSize(convertDefaultSizeToResolution(m_bgImage.size(), m_resolution));
        present = onePagePdfOf(atPageSize);
        shownPages = {1};
        if (present.isEmpty())
            return false;
    }
    const int shown = int(shownPages.size());
    QByteArray combined = merged;
    if (shown > 0) {
        PdfRewriter base;
        const Size page = convertDefaultSizeToResolution(drawAreaSizePerPage(), m_resolution);
        if (!base.openData(present) || !base.arrangePages(shownPages, page.width, page.height)
            || !base.appendPagesOf(merged))
            return false;
        combined = base.writeToData();
    }
    auto pdf = PdfDocument::openData(combined);
    if (!pdf || combined.isEmpty())
        return false;

    // One undo step puts back the background, its page list, the page count and the page
    // geometry (a first background sets paper and page).
    m_undo.registerUndoWithTarget(this, [this, before = backgroundState()] { restoreBackground(before); });

    if (shown > 0) {
        // The pages already shown stay as they are drawn now, followed by the new ones; no
        // page is cut, and the list counts them through in order.
        m_bgImage = Image();
        m_bgImageData.clear();
        m_bgPDF = pdf;
        m_bgPDFData = combined;
        m_bgPDFPages.clear();
        for (int i = 1; i <= pdf->pageCount(); ++i)
            m_bgPDFPages.push_back(i);
        m_numPages = std::max(m_numPages, pdf->pageCount());
    } else {
        setBackgroundPDF(pdf, combined);
    }
    m_undo.setActionName(localizedString(QStringLiteral("Merge Background")));
    updateChangeCount();
    if (hasWindow())
        m_vekView->updateFrame();
    return true;
}
